#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sdk/tracking/VexoDataTracker.h"
#include "tests/sdk/tracking/TrackingFixture.h"
#include "tests/support/LoopbackServer.h"

namespace {

// A report server whose batch answers carry a chosen status. A base, so that it outlives the engine.
struct RefusingServer {
  testing_support::LoopbackServer refusing;
};

class ReportRefusalTest : public RefusingServer, public tracking_test::TrackingFixture {
 protected:
  struct Batch {
    int status;
    std::vector<std::string> events;  // name and "n" parameter run together
  };

  ReportRefusalTest() {
    refusing.routes().Post("/report/login", [this](const httplib::Request&, httplib::Response& res) {
      ++logins;
      res.set_content(R"({"intervalTime":3600,"poolSize":30,"loginRetryCount":0,"data":[]})",
                      "application/json");
    });
    refusing.routes().Post(
        "/report/batch/event", [this](const httplib::Request& req, httplib::Response& res) {
          Batch batch{batchStatus.load(), {}};
          const auto body = nlohmann::json::parse(req.body);
          for (const auto& e : body["batchTrackData"])
            batch.events.push_back(e["eventName"].get<std::string>() + e["extendParams"].value("n", ""));
          res.status = batch.status;
          res.set_content("{}", "application/json");
          std::lock_guard lock(mutex);
          batches.push_back(std::move(batch));
        });
    refusing.Start();
    SetRemoteConfig(TrackerOn());
    StartTracker();
    VexoDataTracker::Instance()->InitSeverUrl(refusing.url(""));
    StepGameSeconds(31);  // the first timed flush logs in
  }

  // The batches that carried the event; only those the server accepted with acceptedOnly.
  int Carried(const std::string& event, bool acceptedOnly = false) {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& b : batches)
      n += (!acceptedOnly || b.status == 200) &&
           std::find(b.events.begin(), b.events.end(), event) != b.events.end();
    return n;
  }
  bool Delivered(const std::string& event) { return Carried(event, true) > 0; }

  std::atomic<int> batchStatus{200};
  std::atomic<int> logins{0};
  std::mutex mutex;
  std::vector<Batch> batches;
};

}  // namespace

TEST_F(ReportRefusalTest, ABatchRefusedForGoodIsDroppedAndLaterEventsStillGoOut) {
  struct Case {
    int status;
    int attempts;  // batches carrying the event: until it is dropped, or all five tries when it is kept
    bool relogin;  // the refusals start new logins
    bool kept;     // the refused event arrives once the server accepts again
  };
  const Case cases[] = {
      {400, 1, false, false}, {404, 1, false, false}, {401, 3, true, false}, {403, 3, true, false},
      {408, 5, false, true},  {429, 5, false, true},  {500, 5, false, true}, {503, 5, false, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("HTTP " + std::to_string(c.status));
    ASSERT_TRUE(VexoDataTracker::loginSuccess);
    const int loginsBefore = logins.load();
    batchStatus = c.status;
    const std::string refused = "Refused" + std::to_string(n);
    Track("Refused", n++);
    BackgroundFlush();
    for (int retry = 0; retry < 4; ++retry) {
      StepGameSeconds(7);  // past the back-off
      BackgroundFlush();
    }
    EXPECT_EQ(Carried(refused), c.attempts);
    // Every focus change queues an event of its own, so later batches keep coming and being refused.
    if (c.relogin)
      EXPECT_GE(logins.load() - loginsBefore, 2);
    else
      EXPECT_EQ(logins.load(), loginsBefore);
    if (!c.relogin) {
      EXPECT_EQ(std::filesystem::exists(VexoDataTracker::Queue()->inFlightPath()), c.kept);
    }

    batchStatus = 200;
    const std::string later = "Later" + std::to_string(n);
    Track("Later", n++);
    StepGameSeconds(13);
    BackgroundFlush();
    BackgroundFlush();  // a kept batch goes first; the new events follow
    EXPECT_TRUE(Delivered(later));
    EXPECT_EQ(Delivered(refused), c.kept);
    EXPECT_FALSE(std::filesystem::exists(VexoDataTracker::Queue()->inFlightPath()));
  }
  EXPECT_TRUE(Logged("VexoDataTracker: batch refused (HTTP 400), dropped"));
  EXPECT_TRUE(Logged("VexoDataTracker: batch refused (HTTP 401), logging in again"));
}
