/*
 * Checks how DataTrackingManager passes an event to its registered trackers and to TalkingData,
 * and how it turns JSON from the native side into such events. Recording trackers keep copies of
 * what they receive, the fixture's bridge records vendor calls, and the log shows what was refused
 * or failed. Tests either call the manager directly or send it a message and step a frame. The
 * first frame also starts the manager, which reports an event of its own.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/native/NativeBridge.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/VendorSdk.h"
#include "tests/sdk/tracking/TrackingFixture.h"

using VexoGames::Tracking::DataTracker;
using VexoGames::Tracking::DataTrackingManager;
using VexoGames::Utils::StringMap;

namespace {

// Records what it is handed; can be told to fail.
struct SeenEvent {
  std::string name;
  std::string label;
  // Empty optional when the tracker was handed a null pointer, which the tests tell apart from an
  // empty map.
  std::optional<StringMap> parameters;
  std::optional<StringMap> atadInfoParameters;
};

class RecordingTracker : public DataTracker {
 public:
  std::vector<SeenEvent> events;
  bool fail = false;
  void init(const std::string&) override {}
  void login() override {}
  void trackEvent(const std::string& eventName, const std::string& label, StringMap* parameters,
                  StringMap* atadInfoParameters) override {
    // Copies the maps, because the pointers belong to the caller and may not outlive the call.
    events.push_back({eventName, label, parameters ? std::optional(*parameters) : std::nullopt,
                      atadInfoParameters ? std::optional(*atadInfoParameters) : std::nullopt});
    // Throws only after recording, so a failing tracker still shows that it was reached.
    if (fail) throw std::runtime_error("tracker failed");
  }
  void trackLevel(const std::string&, const std::string&) override {}
  void userSet(const std::string&) override {}
};
// Adds nothing but a type of its own: the manager accepts one tracker per type, so two trackers at
// once need two classes.
class OtherTracker : public RecordingTracker {};

class DataTrackingManagerTest : public tracking_test::TrackingFixture {
 protected:
  DataTrackingManager& manager() { return *DataTrackingManager::Instance(); }
  std::vector<engine::RecordedCall> TalkingDataEvents() {
    return bridge_->CallsTo(std::string(VexoGames::Tracking::TalkingDataSdk::kClass) + ".onEvent");
  }
  // The manager works with these very objects, so a test reads the results straight from their
  // `events`.
  RecordingTracker first_;
  OtherTracker second_;
};

}  // namespace

TEST_F(DataTrackingManagerTest, EveryTrackerSeesTheCallersMapsAndTalkingDataGetsEmptyTextForAbsentValues) {
  manager().RegisterTracker(first_);
  manager().RegisterTracker(second_);
  StringMap parameters;
  parameters["a"] = "1";
  // A key without a value: trackers still see it as absent, while TalkingData receives it as "".
  parameters["b"] = std::nullopt;
  manager().trackEvent("Get_Coin", &parameters, nullptr);

  for (const RecordingTracker* t :
       {static_cast<RecordingTracker*>(&first_), static_cast<RecordingTracker*>(&second_)}) {
    ASSERT_EQ(t->events.size(), 1u);
    EXPECT_EQ(t->events[0].parameters->at("b"), std::nullopt);
    EXPECT_FALSE(t->events[0].atadInfoParameters);
  }
  const auto calls = TalkingDataEvents();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 3u);
  // TalkingData gets JSON without spaces, whereas the logged form has a space after each colon.
  EXPECT_EQ(calls[0].args[2].AsString(), R"({"a":"1","b":""})");
  EXPECT_TRUE(Logged(R"(+++++++++++++++++++++trackEvent:Get_Coin, jsonParams:{"a": "1","b": ""})"));
}

TEST_F(DataTrackingManagerTest, AnEventWithoutParametersReachesTalkingDataByNameAlone) {
  manager().RegisterTracker(first_);
  manager().trackEvent("EnterGame", nullptr, nullptr);
  ASSERT_EQ(first_.events.size(), 1u);
  EXPECT_FALSE(first_.events[0].parameters);
  ASSERT_EQ(TalkingDataEvents().size(), 1u);
  // Only the name is passed, against three arguments for an event with parameters.
  EXPECT_EQ(TalkingDataEvents()[0].args.size(), 1u);
  EXPECT_TRUE(Logged("+++++++++++++++++++++trackEvent:EnterGame, jsonParams:"));
  // No AppsFlyer key in this build: no AppsFlyer call at all.
  for (const auto& call : bridge_->calls())
    EXPECT_NE(call.className, VexoGames::Tracking::AppsFlyerSdk::kClass);
}

TEST_F(DataTrackingManagerTest, AFailingTrackerIsLoggedAndTheOthersStillRun) {
  first_.fail = true;
  // The failing tracker is registered first, so an exception that escaped it would keep the second
  // from being reached.
  manager().RegisterTracker(first_);
  manager().RegisterTracker(second_);
  manager().trackEvent("Level_Start", nullptr, nullptr);
  EXPECT_EQ(second_.events.size(), 1u);
  EXPECT_TRUE(Logged("tracker failed"));
}

TEST_F(DataTrackingManagerTest, ASecondTrackerOfARegisteredTypeIsRefused) {
  // A different object of exactly the same class as first_: the type decides, not the instance.
  RecordingTracker duplicate;
  manager().RegisterTracker(first_);
  manager().RegisterTracker(duplicate);
  EXPECT_EQ(manager().TrackerCount(), 1u);
  manager().trackEvent("Level_Start", nullptr, nullptr);
  EXPECT_EQ(first_.events.size(), 1u);
  EXPECT_TRUE(duplicate.events.empty());
  EXPECT_TRUE(Logged("] has been registered!"));
}

TEST_F(DataTrackingManagerTest, NativeTrackEventsArriveAsJsonAndMalformedOnesAreDroppedWithoutHarm) {
  manager().RegisterTracker(first_);
  StepFrames(1);  // the manager starts (and reports EnterGame)
  // Removes the start event, so the count further down covers only the messages sent here.
  first_.events.clear();
  struct Case {
    const char* json;
    bool tracked;
  };
  // An event needs a JSON object with a text eventName. Maps may be missing, and an array in place
  // of parameters counts as an empty map, so the first three cases get through and the other five
  // do not.
  const Case cases[] = {
      {R"({"eventName":"OnlyName"})", true},
      {R"({"eventName":"WithMaps","parameters":{"s":"x","n":2},"atadInfoParameters":{"callbackInfo":"{}"}})",
       true},
      {R"({"eventName":"ArrayParameters","parameters":[1,2]})", true},
      {R"({"eventName":)", false},
      {R"(["eventName"])", false},
      {R"({"parameters":{}})", false},
      {R"({"eventName":7})", false},
      {"", false},
  };
  for (const auto& c : cases)
    engine::NativeBridge::SendMessage("DataTrackingManager", "NativeTrackEvent", c.json);
  StepFrames(1);

  ASSERT_EQ(first_.events.size(), 3u);
  EXPECT_EQ(first_.events[0].name, "OnlyName");
  ASSERT_TRUE(first_.events[0].parameters && first_.events[0].atadInfoParameters);  // empty, not absent
  EXPECT_TRUE(first_.events[0].parameters->empty());
  // Values in the map are text, so the JSON number 2 arrives as "2".
  EXPECT_EQ(first_.events[1].parameters->at("n"), "2");
  EXPECT_EQ(first_.events[1].atadInfoParameters->at("callbackInfo"), "{}");
  EXPECT_TRUE(first_.events[2].parameters->empty());
  EXPECT_TRUE(Logged("JavaTrackEvent Error"));
}

TEST_F(DataTrackingManagerTest, TheOtherPlatformsFlatEventsCarryPositionAndCallbackInfo) {
  manager().RegisterTracker(first_);
  // In the flat form position goes into the parameters and callbackInfo into the second map, with
  // its escaped quotes already decoded. The direct call needs no frame, so the manager has not
  // started and no EnterGame event adds to the count.
  manager().IOSNativeTrackEvent(R"({"eventName":"Show","position":"shop","callbackInfo":"{\"a\":1}"})");
  // Cut-off JSON leaves a log line and no event, so the count stays at one.
  manager().IOSNativeTrackEvent("{");
  ASSERT_EQ(first_.events.size(), 1u);
  EXPECT_EQ(first_.events[0].parameters->at("position"), "shop");
  EXPECT_EQ(first_.events[0].atadInfoParameters->at("callbackInfo"), R"({"a":1})");
  EXPECT_TRUE(Logged("IOSrackEvent Error"));
}

TEST_F(DataTrackingManagerTest, StartingReportsTheScreenSize) {
  manager().RegisterTracker(first_);
  StepFrames(1);  // Start runs before the first update
  ASSERT_FALSE(first_.events.empty());
  EXPECT_EQ(first_.events[0].name, "EnterGame");
  // Only the presence of the keys is checked, not the size itself.
  EXPECT_TRUE(first_.events[0].parameters->count("ScreenWidth"));
  EXPECT_TRUE(first_.events[0].parameters->count("ScreenHeight"));
}

TEST_F(DataTrackingManagerTest, VendorCallsWithoutANativeSdkAreLoggedWithTheirKeysMasked) {
  // With no bridge set, the vendor call has nowhere to go and is described in the log instead.
  engine::NativeBridge::SetCurrent(nullptr);  // the desktop: no vendor classes
  VexoGames::Tracking::TalkingDataSdk::OnStart("1234567890SECRETKEY", "default");
  EXPECT_TRUE(Logged("TalkingData (no native SDK here) would send onStart("));
  // Looks through the whole log, not just the line above. The full key must appear nowhere, though
  // a masked remainder of it may.
  for (const auto& line : logLines()) EXPECT_EQ(line.find("1234567890SECRETKEY"), std::string::npos) << line;
}
