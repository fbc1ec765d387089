/*
 * Scripts a bridge to the Java side with prepared answers, calls through it, and checks both what
 * comes back and what the bridge logged. Answers and failures are filed under a text key of class
 * name, dot and member name, and the same key names a call in the log and in error messages.
 * Failures surface as NativeCallError, whose kind tells a missing class, method or field from a
 * thrown exception or a null target. The remaining tests cover the conversions of NativeValue and
 * the shared current bridge, which has to be put back after it is replaced.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/native/RecordingBridge.h"
#include "tests/engine/native/NativeFailure.h"

namespace {

using engine::NativeArgs;
using engine::NativeCall;
using engine::NativeCallError;
using engine::NativeErrorKind;
using engine::NativeValue;
using engine::RecordedCall;
using engine::RecordingBridge;
using native_testing::FailureOf;

constexpr const char* kGamePlugin = "cn.vexo.plugin.GamePlugin";

TEST(RecordingBridge, AnswersScriptedValuesAndRecordsEveryCallWithItsArguments) {
  RecordingBridge bridge;
  bridge.Return("cn.vexo.plugin.GamePlugin.getAndroidMetaData", "channel-7");
  bridge.Return("cn.vexo.plugin.GamePlugin.GetLanguage", "zh");
  // The answer is computed from the arguments at call time, so the 12 passed below comes back as
  // 12 * 3 = 36.
  bridge.Answer("cn.vexo.plugin.GamePlugin.Dp2Px",
                [](const NativeCall& call) { return call.args[0].AsInt() * 3; });
  bridge.Return("android.content.Context.TELEPHONY_SERVICE", "phone");
  // This handle is what GetInstance returns later; without it GetInstance would answer null, as
  // the next test shows.
  const auto plugin = bridge.ScriptInstance(kGamePlugin);

  EXPECT_EQ(bridge.CallStatic<std::string>(kGamePlugin, "getAndroidMetaData", "CHANNEL"), "channel-7");
  const auto instance = bridge.GetInstance(kGamePlugin);
  EXPECT_EQ(instance, plugin);
  EXPECT_EQ(bridge.Call<std::string>(instance, "GetLanguage"), "zh");
  EXPECT_EQ(bridge.Call<int>(instance, "Dp2Px", 12), 36);
  // ShowTips has no script, yet the call goes through and takes its place in the log.
  bridge.Call(instance, "ShowTips", "hello", 0);
  EXPECT_EQ(bridge.GetStatic<std::string>("android.content.Context", "TELEPHONY_SERVICE"), "phone");
  const auto made = bridge.New("java.util.HashMap", 16);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->className(), "java.util.HashMap");

  const auto calls = bridge.calls();
  // Stops the test on a wrong count, because the checks below index the log up to entry 6.
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].kind, RecordedCall::Kind::Static);
  EXPECT_EQ(calls[0].key(), "cn.vexo.plugin.GamePlugin.getAndroidMetaData");
  EXPECT_EQ(calls[0].args, NativeArgs{"CHANNEL"});
  // GetInstance leaves an entry of its own, named getInstance, which pushes GetLanguage to index 2
  // and ShowTips to index 4.
  EXPECT_EQ(calls[1].key(), "cn.vexo.plugin.GamePlugin.getInstance");
  EXPECT_EQ(calls[2].kind, RecordedCall::Kind::Method);
  EXPECT_EQ(calls[2].target, plugin);
  // The parentheses keep the preprocessor from splitting the braced list at its comma into two
  // macro arguments.
  EXPECT_EQ(calls[4].args, (NativeArgs{"hello", 0}));
  EXPECT_EQ(calls[5].kind, RecordedCall::Kind::Field);
  EXPECT_EQ(calls[6].kind, RecordedCall::Kind::Construct);
  // A constructor is filed under <init>, the name the JVM gives it.
  EXPECT_EQ(calls[6].key(), "java.util.HashMap.<init>");
  EXPECT_EQ(bridge.CallsTo("cn.vexo.plugin.GamePlugin.ShowTips").size(), 1u);
}

TEST(RecordingBridge, UnscriptedCallsAnswerNullWhichReadsAsEmptyTextOrANullHandle) {
  RecordingBridge bridge;
  EXPECT_EQ(bridge.CallStatic<std::string>(kGamePlugin, "getAndroidMetaData", "KEY"), "");
  EXPECT_EQ(bridge.GetInstance(kGamePlugin), nullptr);
  EXPECT_TRUE(bridge.CallStatic<NativeValue>(kGamePlugin, "anything").IsNull());
  // A primitive cannot be null: reading one fails the call and names it.
  try {
    bridge.CallStatic<int>(kGamePlugin, "Dp2Px", 1);
    FAIL() << "reading null as int should fail";
  } catch (const NativeCallError& e) {
    EXPECT_EQ(e.kind(), NativeErrorKind::WrongType);
    EXPECT_NE(std::string(e.what()).find("cn.vexo.plugin.GamePlugin.Dp2Px"), std::string::npos) << e.what();
  }
}

TEST(RecordingBridge, FailsOnRequestAndStillRecordsTheAttempt) {
  struct Case {
    const char* name;
    std::function<void(RecordingBridge&)> script;
    std::function<void(RecordingBridge&)> call;
    NativeErrorKind expected;
  };
  // The failures below are scripted under android.app.Activity, so they take effect because the
  // current activity has that class name. Fetching the activity adds no log entry: the cases
  // expect one entry for the pair of calls.
  const auto instanceCall = [](RecordingBridge& b) { b.Call<std::string>(b.CurrentActivity(), "GetOAID"); };
  // A missing field is scripted with MakeMethodMissing too; the kind of access decides whether the
  // failure is reported as MissingMethod or MissingField.
  const std::vector<Case> cases = {
      {"missing class, static", [](RecordingBridge& b) { b.MakeClassMissing(kGamePlugin); },
       [](RecordingBridge& b) { b.GetInstance(kGamePlugin); }, NativeErrorKind::MissingClass},
      {"missing class, method", [](RecordingBridge& b) { b.MakeClassMissing("android.app.Activity"); },
       instanceCall, NativeErrorKind::MissingClass},
      {"missing method", [](RecordingBridge& b) { b.MakeMethodMissing("android.app.Activity.GetOAID"); },
       instanceCall, NativeErrorKind::MissingMethod},
      {"missing field",
       [](RecordingBridge& b) { b.MakeMethodMissing("android.content.Context.TELEPHONY_SERVICE"); },
       [](RecordingBridge& b) { b.GetStatic<std::string>("android.content.Context", "TELEPHONY_SERVICE"); },
       NativeErrorKind::MissingField},
      {"scripted failure",
       [](RecordingBridge& b) { b.Fail("android.app.Activity.GetOAID", "no permission"); }, instanceCall,
       NativeErrorKind::Thrown},
      {"null target", [](RecordingBridge&) {}, [](RecordingBridge& b) { b.Call(nullptr, "GetLanguage"); },
       NativeErrorKind::NullObject},
  };
  for (const auto& c : cases) {
    // A new bridge for each case keeps earlier scripts and log entries from spoiling the count
    // below.
    RecordingBridge bridge;
    c.script(bridge);
    EXPECT_EQ(FailureOf([&] { c.call(bridge); }), c.expected) << c.name;
    const std::size_t recorded =
        c.expected == NativeErrorKind::NullObject ? 0 : 1;  // fails before the bridge
    EXPECT_EQ(bridge.calls().size(), recorded) << c.name;
  }

  RecordingBridge bridge;
  bridge.Fail("android.app.Activity.GetOAID", "no permission");
  try {
    instanceCall(bridge);
  } catch (const NativeCallError& e) {
    EXPECT_STREQ(e.what(), "android.app.Activity.GetOAID threw: no permission");
  }
}

TEST(NativeValue, ReadsFollowJavaWideningAndRejectOtherKinds) {
  EXPECT_EQ(NativeValue(7).AsLong(), 7);
  EXPECT_EQ(NativeValue(1.5f).AsDouble(), 1.5);
  // 2^40 does not fit in 32 bits: a detour through int would lose the one bit that is set and give
  // 0.
  EXPECT_EQ(NativeValue(std::int64_t{1} << 40).AsLong(), std::int64_t{1} << 40);
  EXPECT_EQ(NativeValue(static_cast<const char*>(nullptr)).kind(), NativeValue::Kind::Null);
  EXPECT_EQ(NativeValue(nullptr).AsString(), "");
  // Even a long holding 1 is refused as an int: the kind of the value decides, not whether the
  // number would fit.
  for (const NativeValue& v : {NativeValue(1L), NativeValue(1.0), NativeValue("1"), NativeValue(true)})
    EXPECT_EQ(FailureOf([&] { v.AsInt(); }), NativeErrorKind::WrongType) << v;
  EXPECT_EQ(NativeValue(42L).ToString(), "42L");
  EXPECT_EQ(NativeValue("a").ToString(), "\"a\"");
}

TEST(NativeBridgeCurrent, DefaultsToADesktopBridgeWithoutClassesAndSetCurrentHandsBackThePrevious) {
  // With no bridge installed, a call still reaches a usable object and fails with an ordinary
  // error kind.
  EXPECT_EQ(FailureOf([] { engine::NativeBridge::Current().GetInstance(kGamePlugin); }),
            NativeErrorKind::MissingClass);
  auto recording = std::make_shared<RecordingBridge>();
  const auto previous = engine::NativeBridge::SetCurrent(recording);
  engine::NativeBridge::Current().CallStatic(kGamePlugin, "ShowTips", "x", 0);
  EXPECT_EQ(recording->calls().size(), 1u);
  // The macro argument is evaluated once, so this line both restores the earlier bridge and checks
  // that the recording one is handed back.
  EXPECT_EQ(engine::NativeBridge::SetCurrent(previous), recording);
}

}  // namespace
