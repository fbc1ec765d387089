/*
 * Drives coroutines frame by frame and checks when they run, wait, nest and end. A routine starts
 * on a Host component, runs at once up to its first co_await, and goes on when the fixture steps
 * frames or seconds. The routines report through pointers to the test's locals, which must
 * therefore outlive each resume.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Routine;

class Host : public Component {};

class Routines : public testing_support::EngineFixture {};

// Has no end of its own, so just a stop, a disabled host or the host's death can end it. It counts
// before it waits, so the count is one at the start and grows by one per resume.
Routine countFrames(int* counter) {
  for (;;) {
    ++*counter;
    co_await engine::NextFrame();
  }
}

Routine waitSeconds(double seconds, std::vector<double>* stamps) {
  // One stamp before the wait and one after, so the vector's size tells whether the wait is over
  // and the difference tells how long it took in scaled time.
  stamps->push_back(engine::Time::time());
  co_await engine::WaitForSeconds{seconds};
  stamps->push_back(engine::Time::time());
}

Routine child(std::vector<std::string>* log) {
  log->push_back("child start");
  co_await engine::NextFrame();
  log->push_back("child end");
}

Routine parent(std::vector<std::string>* log) {
  log->push_back("parent start");
  co_await child(log);
  log->push_back("parent end");
}

Routine throwsAfterAFrame(bool* reachedEnd) {
  co_await engine::NextFrame();
  throw std::runtime_error("boom in routine");
  *reachedEnd = true;
}

TEST_F(Routines, StartRunsToTheFirstWaitAndResumesOncePerFrame) {
  Host& host = GameObject::Create("h").AddComponent<Host>();
  int frames = 0;
  host.StartCoroutine(countFrames(&frames));
  EXPECT_EQ(frames, 1);
  StepFrames(3);
  // One from the start and three from the frames.
  EXPECT_EQ(frames, 4);
}

TEST_F(Routines, WaitForSecondsUsesScaledTimeAndLastsAtLeastOneFrame) {
  Host& host = GameObject::Create("h").AddComponent<Host>();
  std::vector<double> zero, half;
  host.StartCoroutine(waitSeconds(0.0, &zero));
  host.StartCoroutine(waitSeconds(0.5, &half));
  // Even a wait of 0 seconds suspends: the second stamp is missing until a frame has passed.
  EXPECT_EQ(zero.size(), 1u);
  StepFrames(1);
  EXPECT_EQ(zero.size(), 2u);
  engine().time().timeScale = 0.0f;
  // Two seconds go by, four times the wait asked for, and none of it counts.
  StepSeconds(2.0);
  EXPECT_EQ(half.size(), 1u);  // frozen while the time scale is 0
  engine().time().timeScale = 1.0f;
  // A little over the 0.5 asked for, so the wait is sure to end within these steps.
  StepSeconds(0.6);
  ASSERT_EQ(half.size(), 2u);
  EXPECT_GE(half[1] - half[0], 0.5);
}

TEST_F(Routines, AwaitedRoutineRunsAsAChildAndTheParentGoesOnAfterIt) {
  Host& host = GameObject::Create("h").AddComponent<Host>();
  std::vector<std::string> log;
  host.StartCoroutine(parent(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
  StepFrames(1);
  // No frame is lost on the way back: the parent resumes in the same frame in which its child
  // ends.
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
  EXPECT_EQ(engine().routines().Count(), 0u);
}

TEST_F(Routines, RoutineEndsWhenItsHostIsDestroyedOrDisabled) {
  GameObject& o = GameObject::Create("h");
  Host& host = o.AddComponent<Host>();
  int frames = 0;
  host.StartCoroutine(countFrames(&frames));
  engine::Destroy(o);
  StepFrames(1);  // the host lives to the end of this frame
  // Taken after the frame of the destruction, because whether the routine resumes once more in
  // that frame is left open here.
  const int atDeath = frames;
  StepFrames(3);
  EXPECT_EQ(frames, atDeath);
  EXPECT_EQ(engine().routines().Count(), 0u);

  Host& other = GameObject::Create("h2").AddComponent<Host>();
  int otherFrames = 0;
  other.StartCoroutine(countFrames(&otherFrames));
  other.SetEnabled(false);
  StepFrames(3);
  // The single count is from the start; a host that is disabled but alive ends its routine too.
  EXPECT_EQ(otherFrames, 1);
}

TEST_F(Routines, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
  Host& host = GameObject::Create("h").AddComponent<Host>();
  std::vector<std::string> errors;
  engine::Subscription listening = engine::Debug::logMessageReceived().Subscribe(
      [&](const std::string& message, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Exception) errors.push_back(message);
      });
  bool reachedEnd = false;
  int frames = 0;
  host.StartCoroutine(throwsAfterAFrame(&reachedEnd));
  host.StartCoroutine(countFrames(&frames));
  StepFrames(3);
  listening.Reset();
  // The logged text is the exception's own message followed by the host's type and its object's
  // name, so a failure can be traced to where it ran.
  EXPECT_EQ(errors,
            std::vector<std::string>{"boom in routine (in (anonymous namespace)::Host.routine of 'h')"});
  EXPECT_FALSE(reachedEnd);
  // The throwing routine was started first, yet this one misses no frame: 1 + 3.
  EXPECT_EQ(frames, 4);
}

TEST_F(Routines, StopCoroutineEndsJustThatOne) {
  Host& host = GameObject::Create("h").AddComponent<Host>();
  int a = 0, b = 0;
  auto first = host.StartCoroutine(countFrames(&a));
  host.StartCoroutine(countFrames(&b));
  host.StopCoroutine(first);
  StepFrames(2);
  EXPECT_EQ(a, 1);
  // Stopping goes by the handle and not by the host: the second routine still gets 1 + 2.
  EXPECT_EQ(b, 3);
}

}  // namespace
