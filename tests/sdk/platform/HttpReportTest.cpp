/*
 * Sends reports to local servers and checks their framing, paths and headers. HttpReport::HttpPost
 * does its work on a worker, so its test only waits for the server's records. EventReport goes
 * through the engine's web requests, which move between frames, so those tests step frames while
 * they poll for arrivals. Posts may arrive in a different order from the one they were sent in,
 * and the checks sort or look up records accordingly.
 */
#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/platform/ErrorReport.h"
#include "sdk/platform/HttpReport.h"
#include "tests/support/DevServerFirst.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackServer.h"

using VexoGames::Net::EventReport;
using VexoGames::Net::HttpReport;

namespace {

// The order of the bases matters: they are built from left to right and destroyed in reverse, so
// DevServerFirst is set up before the engine fixture and torn down after it.
class HttpReportTest : public testing_support::DevServerFirst, public testing_support::EngineFixture {
 protected:
  HttpReportTest() { EXPECT_TRUE(server.Start()); }

  // Steps frames (the engine's web requests move between them) until the server saw `count` requests of a
  // kind.
  bool StepUntilServerSaw(const std::string& kind, std::size_t count) {
    // The limit turns a lost request into a false result that the caller can assert on, instead of
    // an endless loop. The steady clock is not moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Count(kind) < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      StepFrames(1);
      // Gives the server's threads real time to work between frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

}  // namespace

TEST_F(HttpReportTest, HttpPostSendsAFramedBodyFromAWorkerAndReturnsAtOnce) {
  const std::string small = "short report";
  // With 12 and 40,000 bytes the two reports fall on either side of the framing limit.
  const std::string large(40000, 'x');
  HttpReport::HttpPost(server.url() + "MusicError",
                       std::span(reinterpret_cast<const std::uint8_t*>(small.data()), small.size()), 5000);
  HttpReport::HttpPost(server.url() + "MusicError",
                       std::span(reinterpret_cast<const std::uint8_t*>(large.data()), large.size()), 5000);
  // No frame is stepped here: the posts have to arrive without help from the game loop.
  ASSERT_TRUE(server.WaitFor([](const auto& records) { return records.size() == 2; }, 10));
  std::map<std::string, std::string> framing;
  // Keyed by the report text, because the two workers may finish in either order.
  for (const auto& r : server.Requests()) framing[r["report"].template get<std::string>()] = r["framing"];
  EXPECT_EQ(framing[small], "short");
  EXPECT_EQ(framing[large], "long");
}

TEST_F(HttpReportTest, EventReportPostsRawTextToPathsBelowItsBase) {
  EventReport report;
  report.Init(server.url());
  report.SendEvent(R"({"eventName":"a"})");
  report.Login("player-1");
  ASSERT_TRUE(StepUntilServerSaw("event", 1));
  ASSERT_TRUE(StepUntilServerSaw("login", 1));
  for (const auto& r : server.Requests()) {
    // The event body was parsed as JSON and can be indexed, while the login body is not JSON and
    // is recorded as plain text.
    if (r["kind"] == "event") {
      EXPECT_EQ(r["body"]["eventName"], "a");
    } else {
      EXPECT_EQ(r["body"], "player-1");
    }
    EXPECT_EQ(r["path"].get<std::string>().substr(0, 8), "/report/");
  }
}

namespace {
// A plain server that sees the headers; a base, so that it outlives the engine's kept-alive connections.
struct PlainServerFirst {
  testing_support::LoopbackServer plain;
};
class ReportHeadersTest : public PlainServerFirst, public testing_support::EngineFixture {};
}  // namespace

TEST_F(ReportHeadersTest, ReportPostsCarryNoContentTypeOfAnyKind) {
  // Guards `seen`, which the handler fills on a server thread while the test reads it.
  std::mutex mutex;
  std::vector<std::string> seen;  // path, then the content type when there is one
  // The pattern takes a POST to any path. A content type is added after a space, so a request that
  // carries one no longer equals its bare path in the final comparison.
  plain.routes().Post(".*", [&](const httplib::Request& req, httplib::Response&) {
    std::lock_guard lock(mutex);
    seen.push_back(req.path +
                   (req.has_header("Content-Type") ? " " + req.get_header_value("Content-Type") : ""));
  });
  plain.Start();
  const std::string report(40000, 'r');  // a form body this size is what servers refuse
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(report.data()), report.size());
  HttpReport::HttpPost(plain.url("/framed"), bytes, 5000);
  VexoGames::Net::ErrorReport::HttpPost(plain.url("/MusicError"), bytes, 5000);
  EventReport events;
  // EventReport adds its own path to the base: "/" leads to "/report/event" and "/report/login".
  events.Init(plain.url("/"));
  events.SendEvent(R"({"eventName":"a"})");
  events.Login("player-1");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Takes the lock only to read the size; holding it while frames step would block the handler
  // that the loop waits for.
  const auto count = [&] {
    std::lock_guard lock(mutex);
    return seen.size();
  };
  while (count() < 4 && std::chrono::steady_clock::now() < deadline) {
    StepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::lock_guard lock(mutex);
  // Sorting makes the order of arrival irrelevant. "/MusicError" comes first because capitals sort
  // before small letters.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"/MusicError", "/framed", "/report/event", "/report/login"}));
}
