#pragma once
#include <memory>

namespace engine {

// Where real time comes from: the machine's steady clock, or a clock a test advances by hand.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
  // Called by the engine with the real time of the frame it is about to step.
  virtual void OnFrame(double realDelta) { (void)realDelta; }
};

class SteadyClock : public Clock {
 public:
  SteadyClock();
  double Now() const override;

 private:
  double start_;
};

// Advances by exactly the frame time the engine is stepped with.
class ManualClock : public Clock {
 public:
  double Now() const override { return now_; }
  void OnFrame(double realDelta) override { now_ += realDelta; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

struct TimeState {
  double time = 0.0;  // scaled seconds since start
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  float timeScale = 1.0f;
  long frameCount = 0;
  bool inFixedStep = false;
};

// Static view of the live engine's time, as game code reads it.
class Time {
 public:
  static float deltaTime();  // inside FixedUpdate: fixedDeltaTime
  static float unscaledDeltaTime();
  static double time();
  static double unscaledTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float timeScale();
  static void SetTimeScale(float scale);
  static double realtimeSinceStartup();
  static long frameCount();
};

}  // namespace engine
