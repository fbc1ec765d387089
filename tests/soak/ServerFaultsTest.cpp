// The development server's garbage answers and partial stalls, which the fault soak relies on.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/soak/SoakSupport.h"
#include "tests/support/EngineFixture.h"
#include "tools/devserver/DevServer.h"

namespace {

// It holds a single event, so the server's record of it should count exactly 1. The login path
// gets the same body, as the tests there look only at the answer.
const char* kBatch = R"({"version":"1.0.0","gamePackage":"p","deviceUDID":"d","userType":"","playerId":"",)"
                     R"("batchTrackData":[{"eventName":"A","clientTime":1,"extendParams":{}}]})";

TEST(ServerFaults, GarbageAnswersAreStatus200WithATruncatedBodyAndTheRequestStillCounts) {
  devserver::Options o;
  o.port = 0;
  // At rate 1.0 the fault hits each answer, so the result does not depend on a random draw.
  o.faults.garbageRate = 1.0;
  devserver::DevServer server(o);
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.port());
  for (const char* path : {"/report/login", "/report/batch/event"}) {
    SCOPED_TRACE(path);
    const auto res = client.Post(path, kBatch, "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // With exceptions off, the parser returns a discarded value for the truncated body instead of
    // throwing.
    EXPECT_TRUE(nlohmann::json::parse(res->body, nullptr, false).is_discarded()) << res->body;
    // Counting the header catches an answer that sends it twice, which reading its value would not
    // show.
    EXPECT_EQ(res->get_header_value_count("Content-Type"), 1u);
  }
  const auto records = server.Requests();
  ASSERT_EQ(records.size(), 2u);
  for (const auto& r : records) {
    EXPECT_EQ(r["fault"], "garbage");
    EXPECT_EQ(r["status"], 200);
  }
  // The posts run one after the other, so record 0 is the login and record 1 the batch.
  EXPECT_EQ(records[1]["events"], 1) << "the server took the batch it answered with garbage";
}

TEST(ServerFaults, AStallRateStallsOnlyThatShareOfTheAnswers) {
  devserver::Options o;
  o.port = 0;
  o.faults.stallSeconds = 0.01;
  o.faults.stallRate = 0.5;
  devserver::DevServer server(o);
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.port());
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(client.Post("/report/batch/event", kBatch, "text/plain"));
  int stalled = 0;
  for (const auto& r : server.Requests()) stalled += r.contains("stall") ? 1 : 0;
  // At a rate of 0.5, 60 answers give 30 stalls on average with a standard deviation of about 3.9.
  // The bounds lie some five deviations out, yet still catch a rate taken as 0 or 1.
  EXPECT_GT(stalled, 10);
  EXPECT_LT(stalled, 50);
}

}  // namespace

TEST(ServerFaults, ARequestStillStalledWhenTheServerStopsIsInTheRecordsReadAfterwards) {
  testing_support::TempDir work;
  soak::ServerProcess server(work.path(), work.path() / "requests.jsonl");
  // The stall is longer than the 20 s that Stop grants before SIGKILL, so the record normally
  // appears only if the shutdown ends the stall early.
  ASSERT_TRUE(server.Start({"--stall", "30", "--stall-rate", "1"}));
  // The port is copied into the thread, which therefore never touches the server object while the
  // main thread stops it.
  std::thread post([port = server.port()] {
    httplib::Client client("127.0.0.1", port);
    // The client must wait longer than the 30 s stall, or it would give up before the server
    // stops.
    client.set_read_timeout(60);
    client.Post("/report/batch/event", kBatch, "text/plain");
  });
  // The dashboard's state counts the requests being answered; it is never stalled itself.
  httplib::Client dashboard("127.0.0.1", server.port());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int active = 0;
  while (active == 0 && std::chrono::steady_clock::now() < deadline) {
    if (const auto res = dashboard.Get("/api/state"))
      active = nlohmann::json::parse(res->body, nullptr, false).value("active", 0);
  }
  ASSERT_EQ(active, 1);
  dashboard.stop();
  const auto records = server.StopAndReadRecords();
  post.join();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["kind"], "batch");
  EXPECT_TRUE(records[0].contains("stall"));
}
