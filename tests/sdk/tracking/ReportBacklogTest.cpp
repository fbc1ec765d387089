/*
 * Queues a thousand large events and checks that they reach a slow server in order, in pieces
 * small enough for a one-second time-out. The server's handler delays its answer in proportion to
 * the body and then records the body's size and event numbers. The test steps the engine until the
 * queue has nothing pending, and only then joins the recorded batches and compares them with 0 to
 * 999.
 */
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sdk/config/core/StringMap.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/VexoDataTracker.h"
#include "tests/sdk/tracking/TrackingFixture.h"
#include "tests/support/LoopbackServer.h"

namespace {

// A report server that reads slowly: it answers a batch only after the time its body takes at 400 KB/s.
// A base, so that it outlives the engine.
struct SlowServer {
  testing_support::LoopbackServer slow;
};

class ReportBacklogTest : public SlowServer, public tracking_test::TrackingFixture {
 protected:
  static constexpr double kBytesPerSecond = 400e3;

  ReportBacklogTest() {
    slow.routes().Post("/report/login", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"intervalTime":3600,"poolSize":30,"loginRetryCount":0,"data":[]})",
                      "application/json");
    });
    slow.routes().Post("/report/batch/event", [this](const httplib::Request& req, httplib::Response& res) {
      // A body of 65,536 bytes is held for 163 ms. The batch is recorded after the stall, and the
      // mutex is taken only for that, so a stalled request does not block a reader.
      slow.Stall(std::chrono::milliseconds(static_cast<long>(req.body.size() / kBytesPerSecond * 1000)));
      std::vector<int> events;
      const auto body = nlohmann::json::parse(req.body);
      // The tracker's own events share these batches and are skipped, so the sizes checked later
      // count Backlog events alone.
      for (const auto& e : body["batchTrackData"])
        if (e["eventName"] == "Backlog")
          events.push_back(std::stoi(e["extendParams"]["n"].get<std::string>()));
      res.set_content("{}", "application/json");
      std::lock_guard lock(mutex);
      batches.push_back({req.body.size(), std::move(events)});
    });
    slow.Start();
  }

  struct Batch {
    std::size_t bytes;
    std::vector<int> events;
  };
  std::mutex mutex;
  std::vector<Batch> batches;
};

}  // namespace

TEST_F(ReportBacklogTest, ABacklogTooBigForOneTimeOutLeavesInOrderedPiecesThatEachFitIt) {
  SetRemoteConfig(TrackerOn());
  StartTracker();
  VexoDataTracker::Instance()->InitSeverUrl(slow.url(""));
  VexoDataTracker::Instance()->timeOut = 1;  // the whole backlog takes the slow server more than that
  // The details alone come to 1000 × 400 = 400,000 bytes, a full second at the server's pace, and
  // the JSON around them takes the backlog past the time-out.
  const std::string detail(400, 'd');
  for (int n = 0; n < 1000; ++n) {
    VexoGames::Utils::StringMap parameters{{"n", std::to_string(n)}, {"detail", detail}};
    VexoGames::Tracking::DataTrackingManager::Instance()->trackEvent("Backlog", &parameters, nullptr);
  }
  ASSERT_GT(std::filesystem::file_size(VexoDataTracker::Queue()->queuePath()), 500u << 10);

  EXPECT_TRUE(StepUntil([] { return !VexoDataTracker::Queue()->HasPending(); }, 60));
  std::lock_guard lock(mutex);
  std::vector<int> arrived;
  for (const auto& b : batches) {
    EXPECT_LE(b.events.size(), 100u);
    // The extra 1,024 bytes leave room for the JSON that wraps the events. The largest body
    // allowed, 66,560 bytes, takes about 166 ms.
    EXPECT_LE(b.bytes, (64u << 10) + 1024u);
    arrived.insert(arrived.end(), b.events.begin(), b.events.end());
  }
  std::vector<int> expected(1000);
  for (int n = 0; n < 1000; ++n) expected[n] = n;
  EXPECT_EQ(arrived, expected) << "oldest first, each once";
  // Follows from the limit above: 1000 events at no more than 100 a batch.
  EXPECT_GE(batches.size(), 10u);
}
