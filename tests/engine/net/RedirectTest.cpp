/*
 * Checks which HTTP redirects are followed, first as a pure decision on method, URLs and status,
 * then with real requests against a loopback server. The decision function returns a reason for
 * refusing, or nothing when the redirect may be followed. The server tests count hits on the
 * target, so a request that was followed when it should not have been is noticed even if the
 * reported result looks right.
 */
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/HttpClient.h"
#include "engine/net/RedirectPolicy.h"
#include "tests/support/LoopbackServer.h"

using namespace std::chrono_literals;
using engine::HttpClient;
using engine::RedirectRefusal;
using engine::WebResult;

TEST(RedirectPolicy, ARequestWithABodyKeepsItsMethodAndOriginAndNothingGoesDownToHttp) {
  struct Case {
    const char* method;
    const char* from;
    const char* to;
    long status;
    bool followed;
  };
  // A GET may change host and move up to https, but not down to http. A request with a body needs
  // status 307 or 308 and the same origin. Origins match without regard to host case, user info or
  // a spelled-out default port, so a.test equals A.TEST:80 under http; a step up to https counts
  // as another origin.
  const Case cases[] = {
      {"GET", "http://a.test/x", "http://b.test/y", 301, true},
      {"GET", "http://a.test/x", "https://b.test/y", 302, true},
      {"head", "http://a.test/x", "http://a.test/y", 303, true},
      {"GET", "https://a.test/x", "http://a.test/y", 301, false},
      {"GET", "http://a.test/x", "file:///etc/hostname", 302, false},
      {"GET", "http://a.test/x", "http://a.test/y", 304, false},
      {"POST", "http://a.test/x", "http://a.test/y", 301, false},
      {"POST", "http://a.test/x", "http://a.test/y", 302, false},
      {"POST", "http://a.test/x", "http://a.test/y", 303, false},
      {"POST", "http://a.test/x", "http://A.TEST:80/y", 307, true},
      {"post", "https://u@a.test/x", "https://a.test:443/y?q", 308, true},
      {"POST", "http://[::1]:81/x", "http://[::1]:81/y", 307, true},
      {"POST", "http://[::1]:81/x", "http://[::1]:82/y", 307, false},
      {"POST", "http://a.test/x", "http://b.test/y", 307, false},
      {"POST", "http://a.test/x", "https://a.test/y", 308, false},
      {"POST", "https://a.test/x", "http://a.test/y", 308, false},
      {"PUT", "http://a.test:8080/x", "http://a.test:8081/x", 308, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.from + " -> " + c.to + " " + std::to_string(c.status));
    const auto refusal = RedirectRefusal(c.method, c.from, c.to, c.status);
    EXPECT_EQ(!refusal, c.followed) << refusal.value_or("");
  }
}

TEST(Redirects, APostIsFollowedOnlyBy307And308WithItsBodyAndOtherwiseFailsWithTheRedirectsStatus) {
  testing_support::LoopbackServer server;
  std::atomic<int> targetHits{0};
  // The status to answer with is taken from the path, so /redirect/307 replies 307 and one route
  // serves the whole table.
  server.routes().Post(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.status = std::stoi(req.matches[1]);
    res.set_header("Location", "/target");
  });
  // The same handler serves GET and POST, so a redirect that turned the POST into a GET would
  // still be counted and would show up as "GET|".
  const auto target = [&](const httplib::Request& req, httplib::Response& res) {
    ++targetHits;
    res.set_content(req.method + "|" + req.body, "text/plain");
  };
  server.routes().Get("/target", target);
  server.routes().Post("/target", target);
  server.Start();

  struct Case {
    int status;
    bool followed;
  };
  const Case cases[] = {{301, false}, {302, false}, {303, false}, {307, true}, {308, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // The counter is shared by the cases and must start from zero for each.
    targetHits = 0;
    HttpClient::Request request;
    request.method = "POST";
    request.url = server.url("/redirect/" + std::to_string(c.status));
    request.body = "batch";
    request.timeout = 2s;
    const auto answer = HttpClient::Send(request);
    if (c.followed) {
      EXPECT_EQ(answer.result, WebResult::Success) << answer.error;
      EXPECT_EQ(answer.statusCode, 200);
      EXPECT_EQ(answer.body, "POST|batch");
      EXPECT_EQ(targetHits, 1);
    } else {
      EXPECT_EQ(answer.result, WebResult::ConnectionError);
      // A refused redirect keeps its own status, such as 302, although the result is a connection
      // error.
      EXPECT_EQ(answer.statusCode, c.status);
      EXPECT_EQ(answer.body, "");
      EXPECT_NE(answer.error.find("Redirect not followed"), std::string::npos) << answer.error;
      EXPECT_EQ(targetHits, 0);
    }
  }
}

TEST(Redirects, ARedirectLoopEndsAfterAFewHops) {
  testing_support::LoopbackServer server;
  std::atomic<int> hops{0};
  server.routes().Get("/loop", [&](const httplib::Request&, httplib::Response& res) {
    ++hops;
    res.set_redirect("/loop", 307);
  });
  server.Start();
  const auto answer = HttpClient::Get(server.url("/loop"), 2s);
  EXPECT_EQ(answer.result, WebResult::ConnectionError);
  EXPECT_EQ(answer.statusCode, 307);
  // The first request is not a redirect, so a limit of n allows n + 1 hits before the client gives
  // up.
  EXPECT_EQ(hops, engine::kMaxRedirects + 1);
}
