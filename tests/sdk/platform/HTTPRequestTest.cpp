/*
 * Drives HTTPRequest and HTTPResponse against a loopback server that runs inside the test. The
 * fixture's constructor registers the routes and starts the server; a test then builds a request
 * with Make, adjusts it and hands it to Run, which blocks until the callback has delivered the
 * response. Failures come back through that same callback, so the tests read status, error and
 * body from one HTTPResponse. The last test sends nothing: it fills a response by hand and checks
 * which file names it agrees to write.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "sdk/platform/HTTPRequest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackServer.h"

using VexoGames::Net::HTTPRequest;
using VexoGames::Net::HTTPResponse;

namespace {

class HTTPRequestTest : public testing_support::EngineFixture {
 protected:
  HTTPRequestTest() {
    // Joins body, content type and tag with bars, so one text comparison checks all three, as in
    // "hi|text/x-test|two".
    server_.routes().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(
          req.body + "|" + req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Tag"),
          "text/plain");
    });
    server_.routes().Get("/status", [](const httplib::Request&, httplib::Response& res) {
      // The 500 comes with a body on purpose: the failure test checks that "broken" is not handed
      // out as response bytes.
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    server_.routes().Get(
        "/drop", [this](const httplib::Request& req, httplib::Response&) { server_.DropConnection(req); });
    server_.routes().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      // The answer is set only once Stall returns, and the test that uses this route gives up
      // after 300 ms.
      server_.Stall();
      res.set_content("late", "text/plain");
    });
    server_.routes().Get("/file", [](const httplib::Request&, httplib::Response& res) {
      // Ten bytes: the HEAD test expects this length back as "10", and a range starting at 4 lies
      // inside it.
      res.set_content("0123456789", "text/plain");
    });
    server_.Start();
  }

  // Runs the request on the worker pool and waits (real time) for its one callback.
  HTTPResponse Run(std::shared_ptr<HTTPRequest> request) {
    // A promise cannot be copied, so the callback captures a shared pointer to it. A second
    // callback for the same request would make set_value throw, which holds each request to a
    // single answer.
    auto promise = std::make_shared<std::promise<HTTPResponse>>();
    auto answered = promise->get_future();
    request->callback = [promise](const HTTPResponse& response) { promise->set_value(response); };
    HTTPRequest::StartOnWorker(request);
    // Ten seconds is longer than the timeouts used here (5000 ms at most), so a request should
    // report its own timeout before this wait ends.
    EXPECT_EQ(answered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    return answered.get();
  }

  std::shared_ptr<HTTPRequest> Make(const std::string& path, const std::string& method,
                                    int timeoutMs = 5000) {
    return std::make_shared<HTTPRequest>(server_.url(path), method, timeoutMs, nullptr);
  }

  testing_support::LoopbackServer server_;
};

}  // namespace

TEST_F(HTTPRequestTest, APostSendsItsRawBytesHeadersAndContentTypeAndGetsTheBodyBack) {
  // Lower case on purpose: the request turns the method into upper case itself.
  auto request = Make("/echo", "post");
  request->SetPostData("ignored=1");
  request->SetPostBytes({'h', 'i'});  // raw bytes win over the form body
  request->SetContentType("text/x-test");
  request->AddHeader("X-Tag", "one");
  // The same header name again: the later value has to replace the first, so the echo ends in
  // "two".
  request->AddHeader("X-Tag", "two");
  const HTTPResponse response = Run(request);
  EXPECT_EQ(response.StatusCode(), 200);
  EXPECT_EQ(response.GetResponseText(), "hi|text/x-test|two");
  EXPECT_FALSE(response.Error());
}

TEST_F(HTTPRequestTest, TheFormBodyIsSentWhenNoRawBytesAreSet) {
  auto request = Make("/echo", "POST");
  request->AddPostData("k", "a");
  // AddPostData percent-encodes even the plain letter 'a' as %61. Six characters reach just past
  // the first bar, which leaves the content type out of the comparison.
  EXPECT_EQ(Run(request).GetResponseText().value_or("").substr(0, 6), "k=%61|");
}

TEST_F(HTTPRequestTest, EveryFailureEndsInOneTextCallback) {
  struct Case {
    const char* path;
    int timeoutMs;
    int code;
  };
  // An answer with an HTTP status keeps that status, here 500. A dropped connection and a timeout
  // have no status to give, so both report ERR_EXCEPTION.
  for (const Case c : {Case{"/status", 5000, 500}, Case{"/drop", 5000, HTTPRequest::ERR_EXCEPTION},
                       Case{"/stall", 300, HTTPRequest::ERR_EXCEPTION}}) {
    SCOPED_TRACE(c.path);
    const HTTPResponse response = Run(Make(c.path, "GET", c.timeoutMs));
    EXPECT_EQ(response.StatusCode(), c.code);
    EXPECT_FALSE(response.GetResponseBytes());
    ASSERT_TRUE(response.Error());
    // The error is present in each case but is empty for an HTTP status; only the failures without
    // a status carry a message.
    EXPECT_EQ(response.Error()->empty(), c.code == 500);
  }
  // An unsupported scheme must also end in the callback; otherwise Run would be left waiting for
  // an answer.
  const HTTPResponse refused = Run(std::make_shared<HTTPRequest>("ftp://127.0.0.1/", "GET", 1000, nullptr));
  EXPECT_EQ(refused.StatusCode(), HTTPRequest::ERR_EXCEPTION);
}

TEST_F(HTTPRequestTest, AHeadRequestAnswersWithTheContentLengthAsText) {
  const HTTPResponse response = Run(Make("/file", "head"));
  EXPECT_EQ(response.StatusCode(), 200);
  // A HEAD answer has no body, so the length travels in the error field even though the status is
  // 200.
  EXPECT_EQ(response.Error(), "10");
}

TEST_F(HTTPRequestTest, ARangeAsksForTheBytesFromItsStart) {
  auto request = Make("/file", "GET");
  request->range = 4;
  const HTTPResponse response = Run(request);
  // cpp-httplib answers a range with 206, which is not the 200 that carries bytes.
  EXPECT_EQ(response.StatusCode(), 206);
}

TEST_F(HTTPRequestTest, SaveResponseToFileWritesOnlyPlainNamesInsideStreamingAssets) {
  HTTPResponse response;
  response.responseBytes = std::vector<std::uint8_t>{'o', 'k'};
  const auto folder = dataDir() / "StreamingAssets";
  ASSERT_TRUE(response.SaveResponseToFile("answer.json"));
  std::ifstream in(folder / "answer.json");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "ok");

  // One name for each way out of the folder: a parent path, the parent itself, a subfolder, an
  // absolute path, a backslash and no name at all.
  for (const std::string name : {"../escape.json", "..", "sub/file.json", "/tmp/abs.json", "a\\b", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(response.SaveResponseToFile(name));
  }
  // A false result alone would not prove that nothing was written, so the disk is checked too: no
  // file one level up, and answer.json as the folder's single entry.
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "escape.json"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

  EXPECT_FALSE(HTTPResponse().SaveResponseToFile("empty.json"));  // no bytes, no file
}
