/*
 * Drives asynchronous web requests through engine frames against a loopback server and checks how
 * they end. A request is configured, sent and then advanced by stepping the engine; its result,
 * code, text and error are read once it is done. The first Send adds the networking module to the
 * engine that is current at that moment, which matters in the tests that create a second engine
 * inside a scope. Coroutines can wait on a request, and aborting it or destroying its engine also
 * ends it.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetModule.h"
#include "engine/net/WebRequest.h"
#include "tests/engine/net/NetFixture.h"

namespace {

using engine::WebRequest;
using engine::WebResult;
using namespace std::chrono_literals;

using WebRequestTest = net_tests::NetFixture;

// Counts its updates to show that frames keep running, and elsewhere just gives a coroutine a
// component to run on.
class FrameCounter : public engine::Component {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};

TEST_F(WebRequestTest, EachKindOfAnswerEndsWithItsResult) {
  // Port 1: nobody listens there. A port another server just let go of may be taken again at once by a
  // server of a test running beside this one.
  const std::string refusedUrl = "http://127.0.0.1:1/ok";
  struct Case {
    std::string url;
    WebResult result;
    long code;  // -1: not checked
    std::string text;
    // Looked up as a substring. An empty part is found in any text, so for those rows only the
    // presence or absence of an error is checked.
    std::string errorPart;
  };
  const std::vector<Case> cases = {
      {net.url("/ok"), WebResult::Success, 200, "hello", ""},
      {net.url("/redirect-ok"), WebResult::Success, 200, "hello", ""},
      {net.url("/fail"), WebResult::ProtocolError, 500, "oops", "HTTP 500"},
      {net.url("/missing"), WebResult::ProtocolError, 404, "", "HTTP 404"},
      {net.url("/stall"), WebResult::Timeout, -1, "", "timeout"},
      {net.url("/drop"), WebResult::ConnectionError, 0, "", ""},
      {net.url("/drop-mid"), WebResult::ConnectionError, 200, "", ""},
      {net.url("/big"), WebResult::TooLarge, 200, "", "cap of 1000 bytes"},
      {net.url("/big-chunked"), WebResult::TooLarge, 200, "", "cap of 1000 bytes"},
      {net.url("/redirect-file"), WebResult::ConnectionError, -1, "", ""},
      {refusedUrl, WebResult::ConnectionError, 0, "", ""},
  };
  // The whole table is sent before the first frame, so the requests overlap and the stalled one
  // delays the test by a single time-out.
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (const auto& c : cases) {
    auto request = WebRequest::Get(c.url);
    request->SetTimeout(1);
    // The big routes send 4096 bytes and exceed this cap. The 900 bytes announced by /drop-mid
    // stay under it, so that request fails for its closed connection and not for its size.
    request->SetMaxResponseBytes(1000);
    request->Send();
    requests.push_back(request);
  }
  StepUntil([&] {
    for (const auto& r : requests)
      if (!r->isDone()) return false;
    return true;
  });

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const WebRequest& r = *requests[i];
    SCOPED_TRACE(c.url);
    // StepUntil also returns at its frame limit, so finishing has to be checked before the results
    // are read.
    ASSERT_TRUE(r.isDone());
    EXPECT_EQ(r.result(), c.result) << engine::ToString(r.result()) << ": " << r.error();
    if (c.code >= 0) {
      EXPECT_EQ(r.responseCode(), c.code);
    }
    EXPECT_EQ(r.text(), c.text);
    // An error text is present exactly when the request did not succeed.
    EXPECT_EQ(r.error().empty(), c.result == WebResult::Success) << r.error();
    EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << r.error();
  }
  EXPECT_EQ(engine().GetModule<engine::NetModule>()->runningCount(), 0u);
}

TEST_F(WebRequestTest, TheMainThreadKeepsSteppingWhileARequestStalls) {
  auto& counter = engine::GameObject::Create("counter").AddComponent<FrameCounter>();
  auto request = WebRequest::Get(net.url("/stall"));
  request->SetTimeout(1);
  request->Send();
  // Between frames the loop waits on the sockets for 5 ms at a time, so a one-second time-out
  // spans something like 200 frames, far more than the 20 asked for below.
  const int frames = StepUntil([&] { return request->isDone(); });

  EXPECT_EQ(request->result(), WebResult::Timeout);
  // Had a frame waited for the answer, the whole second would have passed in one or two frames.
  EXPECT_GT(frames, 20);
  EXPECT_EQ(counter.updates, frames);
}

// The URL is taken by value because the caller passes a temporary and the routine is still using
// it after suspending. The log is a pointer and has to outlive the routine.
engine::Routine postThenFail(std::string url, std::vector<std::string>* log) {
  // The length is given because the payload holds a zero byte; built from the bare literal the
  // string would end after "pay".
  auto request = WebRequest::Post(url, std::string("pay\0load", 8), "application/octet-stream");
  request->SetRequestHeader("X-Test", "yes");
  log->push_back("sent");
  auto done = co_await request->Send();
  log->push_back(
      fmt::format("{} {} {}", engine::ToString(done->result()), done->responseCode(), done->text()));
  // A request refused before sending is done at once: the routine goes on without waiting a frame.
  auto refused = co_await WebRequest::Get("ftp://127.0.0.1/")->Send();
  log->push_back(
      fmt::format("{} then frame {}", engine::ToString(refused->result()), engine::Time::frameCount()));
}

TEST_F(WebRequestTest, ARoutineAwaitingARequestResumesWithItsAnswer) {
  // Must hold before the first Send, or the check further down would not show that Send adds the
  // module.
  ASSERT_EQ(engine().GetModule<engine::NetModule>(), nullptr);
  auto& host = engine::GameObject::Create("host").AddComponent<FrameCounter>();
  std::vector<std::string> log;
  host.StartCoroutine(postThenFail(net.url("/echo"), &log));
  // StartCoroutine runs the routine at once up to its first wait, so "sent" is logged before any
  // frame is stepped.
  ASSERT_EQ(log, std::vector<std::string>{"sent"});
  ASSERT_NE(engine().GetModule<engine::NetModule>(), nullptr) << "Send adds the module";

  StepUntil([&] { return log.size() == 3; });
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "Success 200 POST|application/octet-stream|yes|" + std::string("pay\0load", 8));
  // StepUntil stops in the frame that brings the third entry, so the frame number the routine
  // logged is still the current one.
  EXPECT_EQ(log[2], fmt::format("ConnectionError then frame {}", engine::Time::frameCount()));
}

TEST_F(WebRequestTest, ABodyWithoutAContentTypeGoesOutWithNoContentTypeHeader) {
  // Main thread and worker: neither may add the transport's default form type.
  auto request = WebRequest::Post(net.url("/echo"), "raw");
  request->Send();
  StepUntil([&] { return request->isDone(); });
  // The two empty fields between the bars are the missing Content-Type and X-Test headers.
  EXPECT_EQ(request->text(), "POST|||raw");
  EXPECT_EQ(engine::HttpClient::Post(net.url("/echo"), "raw").body, "POST|||raw");
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsUrlsAreSent) {
  const std::vector<std::string> urls = {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/",
                                         "127.0.0.1/ok", ""};
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    auto request = WebRequest::Get(url);
    request->Send();
    ASSERT_TRUE(request->isDone()) << "refused before anything is sent";
    EXPECT_EQ(request->result(), WebResult::ConnectionError);
    EXPECT_NE(request->error().find("Unsupported URL"), std::string::npos) << request->error();
    EXPECT_EQ(request->text(), "");
  }
}

TEST_F(WebRequestTest, TlsPeersAreVerified) {
  testing_support::LoopbackServer tls(testing_support::LoopbackServer::Tls::SelfSigned);
  tls.routes().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  tls.Start();
  {
    // Send picks the engine current at the call, here this inner one, and its module lands there.
    engine::Engine inner;  // its pooled connection goes before the server does
    auto request = WebRequest::Get(tls.url("/ok"));
    request->SetTimeout(5);
    request->Send();
    // Fetched after Send because Send is what creates the module.
    auto& module = *inner.GetModule<engine::NetModule>();
    // StepUntil steps the fixture's engine, so the inner one needs a loop of its own.
    for (int i = 0; i < 3000 && !request->isDone(); ++i) {
      inner.Step(1.0 / 60.0);
      module.WaitForActivity(5ms);
    }
    EXPECT_EQ(request->result(), WebResult::ConnectionError);
    // A connection error could have other causes; the text proves that the certificate was the
    // reason.
    EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
    EXPECT_EQ(request->text(), "");
  }
}

TEST_F(WebRequestTest, AbortAndTheEngineGoingAwayEndRunningRequests) {
  auto aborted = WebRequest::Get(net.url("/stall"));
  aborted->Send();
  auto orphan = WebRequest::Get(net.url("/stall"));
  {
    engine::Engine inner;
    orphan->Send();
    // One step gets the transfer going; the closing brace then destroys the engine with the
    // request still running.
    inner.Step(1.0 / 60.0);
  }
  EXPECT_EQ(orphan->result(), WebResult::ConnectionError);
  EXPECT_EQ(orphan->error(), "Request aborted");

  engine().Step(1.0 / 60.0);
  aborted->Abort();
  // Abort settles the result at once, without another frame.
  EXPECT_EQ(aborted->result(), WebResult::ConnectionError);
  EXPECT_EQ(aborted->error(), "Request aborted");
  EXPECT_EQ(engine().GetModule<engine::NetModule>()->runningCount(), 0u);
}

}  // namespace
