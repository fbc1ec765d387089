#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {

class Transform;

// Penner's easing set; the Back family uses the overshoot constant (default 1.70158).
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};
// Eased progress of t in [0, 1]; exact 0 at 0 and exact 1 at 1.
float EaseValue(Ease ease, float t, float overshoot = 1.70158f);

// Fast: the shortest way. FastBeyond360: Euler angles interpolated as numbers, so (360, 0, 0) turns once.
enum class RotateMode { Fast, FastBeyond360 };
enum class LoopType { Restart, Yoyo };

// One animated value of a live target, advanced in scaled time after the frame's routines. Handles are
// shared: the manager keeps a running tween alive, and a caller may keep one to configure or kill it.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  Tween& SetEase(Ease ease, float overshoot = 1.70158f);
  Tween& SetId(int id);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
  Tween& SetDelay(float seconds);
  Tween& OnComplete(std::function<void()> callback);

  std::optional<int> id() const { return id_; }
  const Object* target() const { return target_.get(); }
  bool IsActive() const { return !killed_ && !completed_; }
  bool IsComplete() const { return completed_; }
  float Duration() const { return duration_; }
  // Stops the tween where it is; with complete = true it first jumps to its end value and runs OnComplete.
  void Kill(bool complete = false);

  // Timeline internals (used by the manager and sequences).
  // Moves the tween to `elapsed` seconds since it started running; returns true when it has completed.
  bool GoTo(float elapsed);
  float TotalDuration() const;  // delay + duration × loops (infinite loops: a very large number)
  bool inSequence() const { return inSequence_; }
  void MarkInSequence() { inSequence_ = true; }
  bool targetDied() const { return hasTarget_ && !target_; }
  // True if this tween, or for a sequence any tween inside it, animates `target`.
  virtual bool Targets(const Object& target) const { return target_.get() == &target; }

 protected:
  Tween(Ref<Object> target, float duration);
  void SetDuration(float seconds) { duration_ = seconds; }
  // Called when a restart loop begins again (a sequence rewinds its children here).
  virtual void OnLoopRestart() {}
  // Called once, when the tween starts running: capture the start value here.
  virtual void Begin() {}
  // Apply eased progress p (0 → start value, 1 → end value; may overshoot).
  virtual void Apply(float p) = 0;
  virtual void End();

 private:
  Ref<Object> target_;
  bool hasTarget_;
  float duration_;
  float delay_ = 0.0f;
  Ease ease_ = Ease::OutQuad;
  float overshoot_ = 1.70158f;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  std::optional<int> id_;
  std::function<void()> onComplete_;
  bool begun_ = false, completed_ = false, killed_ = false, inSequence_ = false;
  bool completeFired_ = false;
  long long lastLoop_ = -1;    // loop last drawn; -1 before the first
  float lastElapsed_ = -1.0f;  // last position GoTo was given (sequences step back in yoyo)

  friend class Sequence;
  void Render(float local);  // draw at `local` seconds past the delay, loops applied
  void ApplyFraction(float f);
  float FinalFraction() const;
  void FinishOnce();  // completion: OnComplete once
  void Rewind();      // back to before the start, keeping the captured start value
};

using TweenPtr = std::shared_ptr<Tween>;

// A timeline of tweens: Append puts one after the last, Insert at a given time. Children start (and capture
// their start values) when the sequence reaches them.
class Sequence : public Tween {
 public:
  Sequence();
  Sequence& Append(TweenPtr tween);
  Sequence& Insert(float atTime, TweenPtr tween);
  // For chains: seq->Append(Tweens::Move(t, to, 1)->SetEase(Ease::OutBack)).
  Sequence& Append(Tween& tween) { return Append(tween.shared_from_this()); }
  Sequence& Insert(float atTime, Tween& tween) { return Insert(atTime, tween.shared_from_this()); }
  Sequence& InsertCallback(float atTime, std::function<void()> callback);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& AppendInterval(float seconds);
  bool Targets(const Object& target) const override;

 protected:
  void Begin() override;
  void Apply(float p) override;
  void End() override;
  void OnLoopRestart() override;

 private:
  struct Item {
    float start;
    TweenPtr tween;                  // or
    std::function<void()> callback;  // or neither: an interval that only extends the length
  };
  float Length() const;
  void AdvanceTo(float elapsed);
  void Add(float atTime, TweenPtr tween, std::function<void()> callback);
  std::vector<Item> items_;
  float position_ = -1.0f;  // timeline position last advanced to; -1 before the start
};

using SequencePtr = std::shared_ptr<Sequence>;

// Creating tweens: each starts on the next tween update of the engine unless it goes into a sequence.
namespace Tweens {
TweenPtr Move(Transform& t, glm::vec3 to, float duration);
TweenPtr MoveY(Transform& t, float to, float duration);
TweenPtr LocalMove(Transform& t, glm::vec3 to, float duration);
TweenPtr LocalMoveY(Transform& t, float to, float duration);
TweenPtr Rotate(Transform& t, glm::vec3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr LocalRotate(Transform& t, glm::vec3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr Scale(Transform& t, glm::vec3 to, float duration);
TweenPtr Scale(Transform& t, float to, float duration);
TweenPtr ScaleY(Transform& t, float to, float duration);
// A float (or colour) of any live target through a getter and setter.
TweenPtr To(Ref<Object> target, std::function<float()> get, std::function<void(float)> set, float to,
            float duration);
TweenPtr To(Ref<Object> target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
            glm::vec4 to, float duration);
SequencePtr NewSequence();

// Kill by id or by target; unknown ids and targets are a no-op. Returns how many were killed.
int Kill(int id, bool complete = false);
int KillTarget(const Object& target, bool complete = false);
int ActiveCount();
}  // namespace Tweens

}  // namespace engine
