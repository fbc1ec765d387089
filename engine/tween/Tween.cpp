#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Stands in for the length of a tween that loops forever: far beyond any session, still finite for sums.
constexpr float kForever = 1.0e9f;
}  // namespace

Tween::Tween(Ref<Object> target, float duration)
    : target_(target), hasTarget_(static_cast<bool>(target)), duration_(duration) {}

Tween& Tween::SetEase(Ease ease, float overshoot) {
  ease_ = ease;
  overshoot_ = overshoot;
  return *this;
}

Tween& Tween::SetId(int id) {
  id_ = id;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : std::max(loops, 1);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = std::max(seconds, 0.0f);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  onComplete_ = std::move(callback);
  return *this;
}

float Tween::TotalDuration() const {
  if (duration_ <= 0.0f) return delay_;
  if (loops_ < 0) return kForever;
  return delay_ + duration_ * static_cast<float>(loops_);
}

float Tween::FinalFraction() const {
  // An even number of yoyo loops ends where it began.
  return loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0 ? 0.0f : 1.0f;
}

void Tween::ApplyFraction(float f) {
  Apply(EaseValue(ease_, f, overshoot_));
}

void Tween::End() {
  ApplyFraction(FinalFraction());
}

void Tween::FinishOnce() {
  if (completeFired_) return;
  completeFired_ = true;
  if (onComplete_) {
    auto callback = onComplete_;  // the callback may replace or drop it
    callback();
  }
}

void Tween::Render(float local) {
  const double position = static_cast<double>(local) / duration_;
  long long loop = static_cast<long long>(std::floor(position));
  if (loops_ > 0) loop = std::min<long long>(loop, loops_ - 1);
  const float fraction = std::clamp(static_cast<float>(position - static_cast<double>(loop)), 0.0f, 1.0f);
  if (lastLoop_ >= 0 && loop > lastLoop_) {
    // Finish the loop we were in first, so that a sequence runs the rest of its callbacks.
    ApplyFraction(loopType_ == LoopType::Yoyo && lastLoop_ % 2 == 1 ? 0.0f : 1.0f);
    if (loopType_ == LoopType::Restart) OnLoopRestart();
  }
  lastLoop_ = loop;
  ApplyFraction(loopType_ == LoopType::Yoyo && loop % 2 == 1 ? 1.0f - fraction : fraction);
}

void Tween::Rewind() {
  completed_ = false;
  lastLoop_ = -1;
  lastElapsed_ = -1.0f;
  OnLoopRestart();
}

bool Tween::GoTo(float elapsed) {
  if (killed_) return true;
  if (targetDied()) {
    killed_ = true;  // silently: the target is gone, so is anything its callback would touch
    return true;
  }
  if (completed_ && !inSequence_) return true;
  const float previous = lastElapsed_;
  lastElapsed_ = elapsed;
  if (elapsed < delay_) {
    // A yoyo sequence stepped back before this tween: show its start value once.
    if (begun_ && (completed_ || previous >= delay_)) {
      completed_ = false;
      lastLoop_ = -1;
      ApplyFraction(0.0f);
    }
    return false;
  }
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  if (elapsed >= TotalDuration()) {
    if (completed_) return true;
    if (duration_ > 0.0f && loops_ > 1 && lastLoop_ < loops_ - 1)
      Render(duration_ * static_cast<float>(loops_ - 1));
    ApplyFraction(FinalFraction());
    completed_ = true;
    FinishOnce();
    return true;
  }
  completed_ = false;
  Render(elapsed - delay_);
  return false;
}

void Tween::Kill(bool complete) {
  if (killed_ || completed_) return;
  killed_ = true;
  if (!complete || targetDied()) return;
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  End();
  completed_ = true;
  FinishOnce();
}

// Sequence

Sequence::Sequence() : Tween(nullptr, 0.0f) {
  SetEase(Ease::Linear);  // the timeline runs at its own pace; children carry their eases
}

void Sequence::Add(float atTime, TweenPtr tween, std::function<void()> callback) {
  if (tween.get() == this) return;
  if (tween) tween->MarkInSequence();
  items_.push_back({std::max(atTime, 0.0f), std::move(tween), std::move(callback)});
  SetDuration(Length());
}

Sequence& Sequence::Append(TweenPtr tween) {
  if (tween) Add(Length(), std::move(tween), nullptr);
  return *this;
}

Sequence& Sequence::Insert(float atTime, TweenPtr tween) {
  if (tween) Add(atTime, std::move(tween), nullptr);
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  if (callback) Add(atTime, nullptr, std::move(callback));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  return InsertCallback(Length(), std::move(callback));
}

Sequence& Sequence::AppendInterval(float seconds) {
  Add(Length() + std::max(seconds, 0.0f), nullptr, nullptr);
  return *this;
}

bool Sequence::Targets(const Object& target) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&](const Item& item) { return item.tween && item.tween->Targets(target); });
}

float Sequence::Length() const {
  float length = 0.0f;
  for (const Item& item : items_)
    length = std::max(length, item.start + (item.tween ? item.tween->TotalDuration() : 0.0f));
  return length;
}

void Sequence::Begin() {
  SetDuration(Length());  // children may have been given delays or loops after they were added
}

void Sequence::Apply(float p) {
  AdvanceTo(p * Duration());
}

void Sequence::End() {
  AdvanceTo(FinalFraction() * Length());
}

void Sequence::OnLoopRestart() {
  for (const Item& item : items_)
    if (item.tween) item.tween->Rewind();
  position_ = -1.0f;
}

void Sequence::AdvanceTo(float elapsed) {
  elapsed = std::clamp(elapsed, 0.0f, Length());
  const float previous = position_;
  position_ = elapsed;
  // Stepping back (yoyo) visits the items from the last, so earlier ones have the final say on a shared
  // target.
  const bool backward = elapsed < previous;
  const bool wasKilled = killed_;           // Kill(complete) runs the timeline to its end after marking it
  const std::size_t count = items_.size();  // items added by a callback wait for the next pass
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = backward ? count - 1 - k : k;
    const float start = items_[i].start;
    if (items_[i].callback) {
      const bool crossed =
          backward ? (elapsed < start && start <= previous) : (previous < start && start <= elapsed);
      if (crossed) {
        auto callback = items_[i].callback;  // items_ may grow inside it
        callback();
      }
    } else if (items_[i].tween) {
      TweenPtr child = items_[i].tween;
      const float local = elapsed - start;
      if (local < 0.0f && !child->begun_) continue;
      // A finished child is left alone (its target may be gone by now, which is no reason to stop).
      if (child->completed_ && local >= child->TotalDuration()) continue;
      child->GoTo(local);
      if (child->targetDied()) killed_ = true;  // the whole sequence goes, silently
    }
    if (killed_ && !wasKilled) return;
  }
}

}  // namespace engine
