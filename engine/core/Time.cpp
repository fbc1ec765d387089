/*
 * Answers time queries from the TimeState of the current engine, looked up on each call, so an
 * engine must be current; real time comes from that engine's clock, which may be one driven by
 * hand.
 */
#include "engine/core/Time.h"

#include <chrono>

#include "engine/core/Engine.h"

namespace engine {
namespace {

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

TimeState& state() {
  return Engine::Current().time();
}

}  // namespace

// Now() counts from construction, because the steady clock's own starting point is arbitrary.
SteadyClock::SteadyClock() : start_(steadySeconds()) {}
double SteadyClock::Now() const {
  return steadySeconds() - start_;
}

float Time::deltaTime() {
  // Code shared by both kinds of update can integrate with one call: during a fixed step it gets
  // that step's length.
  return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime;
}
float Time::unscaledDeltaTime() {
  return state().unscaledDeltaTime;
}
double Time::time() {
  return state().inFixedStep ? state().fixedTime : state().time;
}
double Time::unscaledTime() {
  return state().unscaledTime;
}
float Time::fixedDeltaTime() {
  return state().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
  state().fixedDeltaTime = seconds;
}
float Time::timeScale() {
  return state().timeScale;
}
void Time::SetTimeScale(float scale) {
  // A negative scale is stored as 0, so -0.5 stops scaled time instead of reversing it.
  state().timeScale = scale < 0 ? 0 : scale;
}
double Time::realtimeSinceStartup() {
  return Engine::Current().clock().Now();
}
long Time::frameCount() {
  return state().frameCount;
}

}  // namespace engine
