/*
 * Logs callbacks as strings in one shared list while the test steps the engine by hand, then
 * compares the list with the expected order or counts entries in it. Recorder logs a component's
 * callbacks and its routine, and RecordingModule logs the hooks the engine gives its modules. The
 * list outlives the objects that write to it, so each test clears it before creating its own.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/EngineModule.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Component;
using engine::GameObject;

std::vector<std::string> calls;

class Recorder : public Component {
 public:
  explicit Recorder(std::string name) : name_(std::move(name)) {}
  void Awake() override { calls.push_back(name_ + ".Awake"); }
  void OnEnable() override { calls.push_back(name_ + ".OnEnable"); }
  void Start() override {
    calls.push_back(name_ + ".Start");
    StartCoroutine(Waits(name_));
  }
  void FixedUpdate() override { calls.push_back(name_ + ".FixedUpdate"); }
  void Update() override { calls.push_back(name_ + ".Update"); }
  void LateUpdate() override { calls.push_back(name_ + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(name_ + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(name_ + ".OnDestroy"); }

 private:
  // Static with the name taken by value: the coroutine keeps its own copy and uses nothing of the
  // component across its waits.
  static engine::Routine Waits(std::string name) {
    co_await engine::NextFrame();
    calls.push_back(name + ".routine(next frame)");
    co_await engine::EndOfFrame();
    calls.push_back(name + ".routine(end of frame)");
  }
  std::string name_;
};

class RecordingModule : public engine::EngineModule {
 public:
  void FixedStep(float) override { calls.push_back("physics"); }
  void AfterRoutines() override { calls.push_back("tweens"); }
  void Render() override { calls.push_back("draw"); }
};

class FrameOrder : public testing_support::EngineFixture {};

TEST_F(FrameOrder, CallbacksRunInTheDocumentedOrderOverTwoFrames) {
  calls.clear();
  engine().AddModule<RecordingModule>();
  GameObject& a = GameObject::Create("a");
  a.AddComponent<Recorder>("A");
  GameObject::Create("b").AddComponent<Recorder>("B");
  calls.push_back("-- created");

  engine().Step(0.02);  // exactly one fixed step per frame
  calls.push_back("-- frame 1");
  // Only requests the destruction: A still gets all of frame 2, and its OnDisable and OnDestroy
  // come after the end-of-frame routines. B is left alone, so no teardown of B appears before the
  // last marker.
  engine::Destroy(a);
  calls.push_back("-- destroy requested");
  engine().Step(0.02);
  calls.push_back("-- frame 2");

  // Start runs once, in frame 1. The routines begun there first log in frame 2, between Update and
  // the tweens, and log again after the draw.
  const std::vector<std::string> expected = {
      "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "-- created",
      // frame 1
      "A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "physics", "A.Update", "B.Update", "tweens",
      "A.LateUpdate", "B.LateUpdate", "draw", "-- frame 1", "-- destroy requested",
      // frame 2: the destroyed object still runs this frame, then goes at its end
      "A.FixedUpdate", "B.FixedUpdate", "physics", "A.Update", "B.Update", "A.routine(next frame)",
      "B.routine(next frame)", "tweens", "A.LateUpdate", "B.LateUpdate", "draw", "A.routine(end of frame)",
      "B.routine(end of frame)", "A.OnDisable", "A.OnDestroy", "-- frame 2"};
  EXPECT_EQ(calls, expected);
}

TEST_F(FrameOrder, NoFixedStepWhileTimeScaleIsZero) {
  calls.clear();
  engine().AddModule<RecordingModule>();
  engine().time().timeScale = 0.0f;
  // Ten frames at zero scale must also leave no time saved up: at 60 frames a second they last
  // about 0.167 s, which would add some 8 steps to the count below.
  engine().StepFrames(10);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "physics"), 0);
  engine().time().timeScale = 1.0f;
  engine().StepFrames(60);  // one second of frames
  // Fixed steps follow elapsed time, not frames: one second in steps of 0.02 s gives 50 over the
  // 60 frames, so some frames have none.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "physics"), 50);
}

}  // namespace
