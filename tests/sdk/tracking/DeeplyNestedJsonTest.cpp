#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "sdk/config/records/JsonTextUtil.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/EventBatchQueue.h"
#include "sdk/tracking/VexoDataTracker.h"
#include "tests/sdk/tracking/TrackingFixture.h"
#include "tests/support/LoopbackServer.h"

using VexoGames::Tracking::DataTrackingManager;

// JSON nested 100,000 deep used to overflow the stack wherever a value was copied or dumped after parsing.
// At every site that reads JSON from outside it must now be refused like any other malformed text.
namespace {

// An ordered object copies its members when it grows, so the deep value goes before further keys.
std::string Nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}
const std::string kDeep = Nested(100000);
const std::string kGoodLogin = R"({"intervalTime":3600,"poolSize":30,"loginRetryCount":0,"data":[]})";

// A report server whose login and batch answers are set by the case. A base, so that it outlives the engine.
struct AnsweringServer {
  testing_support::LoopbackServer hostile;
  std::string loginAnswer = kGoodLogin;
  std::string batchAnswer = "{}";
};

struct Case;

class DeeplyNestedJsonTest : public AnsweringServer,
                             public tracking_test::TrackingFixture,
                             public testing::WithParamInterface<Case> {
 public:
  static std::vector<Case> Cases();

 protected:
  DeeplyNestedJsonTest() {
    hostile.routes().Post("/report/login", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(loginAnswer, "application/json");
    });
    hostile.routes().Post("/report/batch/event", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      batchBodies += req.body;
      res.set_content(batchAnswer, "application/json");
    });
    hostile.Start();
  }
  void StartAgainstHostile() {
    auto config = TrackerOn();
    config.showAtadInfoParameters = true;
    SetRemoteConfig(config);
    StartTracker();
    VexoDataTracker::Instance()->InitSeverUrl(hostile.url(""));
    StepGameSeconds(31);  // the first timed flush logs in
  }

  std::string Bodies() {
    std::lock_guard lock(mutex);
    return batchBodies;
  }

  std::mutex mutex;
  std::string batchBodies;
};

struct Case {
  std::string site;
  std::function<void(DeeplyNestedJsonTest&)> run;
  std::function<void(DeeplyNestedJsonTest&)> check;
  std::string logged;  // a part of the line that says why the text was refused
};

std::vector<Case> DeeplyNestedJsonTest::Cases() {
  using T = DeeplyNestedJsonTest;
  return {
      {"LoginAnswer",
       [](T& t) {
         t.loginAnswer = R"({"data":[{"name":)" + kDeep + R"(,"id":1,"off":0}],"intervalTime":60})";
         t.StartAgainstHostile();
       },
       [](T&) { EXPECT_FALSE(VexoDataTracker::loginSuccess); }, "nested deeper than 128"},
      {"BatchAnswer",
       [](T& t) {
         t.batchAnswer = R"({"data":[{"name":)" + kDeep + R"(,"id":1,"off":0}]})";
         t.StartAgainstHostile();
         t.Track("Get_Coin", 1);
         t.BackgroundFlush();
         t.Track("Level_Start", 2);
         t.BackgroundFlush();
       },
       [](T& t) {
         // The server took the batch and it went: only its answer was unreadable.
         const std::string bodies = t.Bodies();
         const auto first = bodies.find("Get_Coin");
         ASSERT_NE(first, std::string::npos);
         EXPECT_EQ(bodies.find("Get_Coin", first + 1), std::string::npos);
         EXPECT_NE(bodies.find("Level_Start"), std::string::npos);
       },
       "nested deeper than 128"},
      {"QueueRecord",
       [](T& t) {
         const std::string path = (t.dataDir() / EventBatchQueue::kQueueFile).string();
         JsonTextUtil::WriteData(path,
                                 R"({"eventName":"Deep","clientTime":1,"extendParams":{"n":)" + kDeep + "}}");
         JsonTextUtil::WriteData(path, R"({"eventName":"Get_Coin","clientTime":1,"extendParams":{"n":"7"}})");
         t.StartAgainstHostile();
         t.BackgroundFlush();
       },
       [](T& t) {
         EXPECT_NE(t.Bodies().find("Get_Coin"), std::string::npos);
         EXPECT_EQ(t.Bodies().find("Deep"), std::string::npos);
       },
       "skipped unreadable record"},
      {"NativeBridge",
       [](T& t) {
         t.StartAgainstHostile();
         auto& manager = *DataTrackingManager::Instance();
         manager.NativeTrackEvent(R"({"eventName":"Deep","parameters":{"level":)" + kDeep + "}}");
         manager.IOSNativeTrackEvent(R"({"eventName":"Deep","callbackInfo":)" + kDeep + "}");
         // An ad's callbackInfo arrives as text inside an otherwise shallow event.
         VexoGames::Utils::StringMap parameters;
         VexoGames::Utils::StringMap atadInfo{{"callbackInfo", R"({"adsource_id":)" + kDeep + "}"}};
         manager.trackEvent("AdCallback", &parameters, &atadInfo);
         t.BackgroundFlush();
       },
       [](T& t) {
         EXPECT_TRUE(t.Logged("JavaTrackEvent Error"));
         EXPECT_TRUE(t.Logged("IOSrackEvent Error"));
         EXPECT_TRUE(t.Logged("VexoDataTracker Error"));
         EXPECT_EQ(t.Bodies().find("Deep"), std::string::npos);
         EXPECT_NE(t.Bodies().find("AdCallback"), std::string::npos);  // sent without the unreadable info
       },
       "nested deeper than 128"},
      {"DevServerRequestBody",
       [](T& t) {
         httplib::Client client("127.0.0.1", t.server.port());
         const auto res =
             client.Post("/report/batch/event", R"({"batchTrackData":)" + kDeep + "}", "text/plain");
         ASSERT_TRUE(res);
         EXPECT_EQ(res->status, 400);  // "not a batch"
       },
       [](T& t) {
         // Logged as text, as any body that is not JSON.
         const auto batches = t.Requests("batch");
         ASSERT_EQ(batches.size(), 1u);
         EXPECT_TRUE(batches[0]["body"].is_string());
       },
       ""},
  };
}

}  // namespace

TEST_P(DeeplyNestedJsonTest, IsRefusedAsMalformedAndTheSiteGoesOn) {
  GetParam().run(*this);
  GetParam().check(*this);
  if (!GetParam().logged.empty()) {
    EXPECT_TRUE(Logged(GetParam().logged));
  }
}

INSTANTIATE_TEST_SUITE_P(Sites, DeeplyNestedJsonTest, testing::ValuesIn(DeeplyNestedJsonTest::Cases()),
                         [](const auto& info) { return info.param.site; });
