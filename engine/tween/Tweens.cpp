/*
 * Builds the tweens that move, turn and scale transforms or drive a caller's own value, and hands
 * them to the current engine's TweenModule. Most factories wrap a getter and a setter in a
 * ValueTween through Value, while rotations have a class of their own. Both paths, and new
 * sequences, end in Started, which registers the tween. With no current engine the caller still
 * gets a tween, but no module advances it.
 */
#include <functional>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenModule.h"

namespace engine {
namespace {

// A value read through a getter when the tween starts and written through a setter on every update. The
// getter and setter may hold a plain reference to the target: they run only while the target is alive.
template <class T>
class ValueTween : public Tween {
 public:
  ValueTween(Ref<Object> target, float duration, std::function<T()> get, std::function<void(T)> set, T to)
      : Tween(target, duration), get_(std::move(get)), set_(std::move(set)), to_(to) {}

 protected:
  // Read here and not in the constructor, so a tween that starts late sets out from where the
  // value is by then.
  void Begin() override { from_ = get_(); }
  // From 2 to 10, p = 0.25 writes 2 + 8 * 0.25 = 4. p is not clamped here, so a value outside 0 to
  // 1 overshoots the ends.
  void Apply(float p) override { set_(from_ + (to_ - from_) * p); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T to_;
  T from_{};
};

// Turns a transform in world or local space. Fast slerps between two quaternions along the shorter
// arc, so a full turn, whose ends are the same rotation, shows no motion. Other modes blend the
// Euler angles one by one and do make that turn.
class RotateTween : public Tween {
 public:
  RotateTween(Transform& t, bool local, glm::vec3 toEuler, float duration, RotateMode mode)
      : Tween(Ref<Object>(&t), duration), transform_(t), local_(local), toEuler_(toEuler), mode_(mode) {}

 protected:
  void Begin() override {
    from_ = local_ ? transform_.localRotation() : transform_.rotation();
    // A quaternion keeps no count of turns and fits several angle triples, so these may differ
    // from the angles last set on the transform.
    fromEuler_ = QuatToEuler(from_);
    to_ = EulerToQuat(toEuler_);
  }
  void Apply(float p) override {
    const glm::quat q = mode_ == RotateMode::Fast ? glm::normalize(glm::slerp(from_, to_, p))
                                                  : EulerToQuat(fromEuler_ + (toEuler_ - fromEuler_) * p);
    if (local_)
      transform_.SetLocalRotation(q);
    else
      transform_.SetRotation(q);
  }

 private:
  Transform& transform_;
  bool local_;
  glm::vec3 toEuler_;
  RotateMode mode_;
  glm::quat from_{1.0f, 0.0f, 0.0f, 0.0f}, to_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 fromEuler_{0.0f};
};

TweenModule* Module() {
  if (!Engine::HasCurrent()) return nullptr;
  Engine& engine = Engine::Current();
  if (auto* module = engine.GetModule<TweenModule>()) return module;
  return &engine.AddModule<TweenModule>();
}

// Keeps the concrete type, so NewSequence gets a SequencePtr back. The module holds a share of its
// own, and the caller may drop the returned handle.
template <class T>
std::shared_ptr<T> Started(std::shared_ptr<T> tween) {
  if (TweenModule* module = Module()) module->Add(tween);
  return tween;
}

template <class T>
TweenPtr Value(Ref<Object> target, float duration, std::function<T()> get, std::function<void(T)> set, T to) {
  return Started(std::make_shared<ValueTween<T>>(target, duration, std::move(get), std::move(set), to));
}

}  // namespace

namespace Tweens {

TweenPtr Move(Transform& t, glm::vec3 to, float duration) {
  // T is spelled out because it cannot be deduced from lambdas.
  return Value<glm::vec3>(
      &t, duration, [&t] { return t.position(); }, [&t](glm::vec3 v) { t.SetPosition(v); }, to);
}

// The one-axis tweens write only their axis, so tweens of the other axes can run beside them.
TweenPtr MoveY(Transform& t, float to, float duration) {
  return Value<float>(
      &t, duration, [&t] { return t.position().y; },
      [&t](float y) {
        // Read again on each update: a position captured at creation would undo later changes to x
        // and z.
        glm::vec3 p = t.position();
        p.y = y;
        t.SetPosition(p);
      },
      to);
}

TweenPtr LocalMove(Transform& t, glm::vec3 to, float duration) {
  return Value<glm::vec3>(
      &t, duration, [&t] { return t.localPosition(); }, [&t](glm::vec3 v) { t.SetLocalPosition(v); }, to);
}

TweenPtr LocalMoveY(Transform& t, float to, float duration) {
  return Value<float>(
      &t, duration, [&t] { return t.localPosition().y; },
      [&t](float y) {
        glm::vec3 p = t.localPosition();
        p.y = y;
        t.SetLocalPosition(p);
      },
      to);
}

TweenPtr Rotate(Transform& t, glm::vec3 toEuler, float duration, RotateMode mode) {
  return Started(std::make_shared<RotateTween>(t, false, toEuler, duration, mode));
}

TweenPtr LocalRotate(Transform& t, glm::vec3 toEuler, float duration, RotateMode mode) {
  return Started(std::make_shared<RotateTween>(t, true, toEuler, duration, mode));
}

TweenPtr Scale(Transform& t, glm::vec3 to, float duration) {
  return Value<glm::vec3>(
      &t, duration, [&t] { return t.localScale(); }, [&t](glm::vec3 v) { t.SetLocalScale(v); }, to);
}

TweenPtr Scale(Transform& t, float to, float duration) {
  return Scale(t, glm::vec3(to), duration);
}

TweenPtr ScaleY(Transform& t, float to, float duration) {
  return Value<float>(
      &t, duration, [&t] { return t.localScale().y; },
      [&t](float y) {
        glm::vec3 s = t.localScale();
        s.y = y;
        t.SetLocalScale(s);
      },
      to);
}

// The target is the only lifetime the tween is given, so whatever else the callables refer to must
// live as long as the target does.
TweenPtr To(Ref<Object> target, std::function<float()> get, std::function<void(float)> set, float to,
            float duration) {
  return Value<float>(target, duration, std::move(get), std::move(set), to);
}

TweenPtr To(Ref<Object> target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
            glm::vec4 to, float duration) {
  return Value<glm::vec4>(target, duration, std::move(get), std::move(set), to);
}

// Tweens put into a sequence were registered by their own factories too. The module drops them
// once inSequence() is true, so join them before the next pass or they start on their own.
SequencePtr NewSequence() {
  return Started(std::make_shared<Sequence>());
}

int Kill(int id, bool complete) {
  // Only looks the module up: killing or counting never adds one, and without one the answer is 0.
  TweenModule* module = Engine::HasCurrent() ? Engine::Current().GetModule<TweenModule>() : nullptr;
  return module ? module->Kill(id, complete) : 0;
}

int KillTarget(const Object& target, bool complete) {
  TweenModule* module = Engine::HasCurrent() ? Engine::Current().GetModule<TweenModule>() : nullptr;
  return module ? module->KillTarget(target, complete) : 0;
}

int ActiveCount() {
  TweenModule* module = Engine::HasCurrent() ? Engine::Current().GetModule<TweenModule>() : nullptr;
  return module ? module->ActiveCount() : 0;
}

}  // namespace Tweens
}  // namespace engine
