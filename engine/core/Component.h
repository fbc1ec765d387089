#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Which frame and contact callbacks a component type overrides; the engine only calls those (an empty Update
// costs nothing, and contacts reach only the components that listen).
enum CallbackMask : std::uint32_t {
  kCallUpdate = 1u << 0,
  kCallFixedUpdate = 1u << 1,
  kCallLateUpdate = 1u << 2,
  kCallContacts = 1u << 3,
};

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Starts the routine on this host: it runs at once up to its first wait, and ends when the host dies or
  // is disabled.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(Coroutine coroutine);
  void StopAllCoroutines();

  // Frame callbacks (see engine/README.md for the order).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationPause(bool) {}

  template <class T>
  static constexpr std::uint32_t OverriddenCallbacks() {
    std::uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kCallFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kCallLateUpdate;
    using CollisionCallback = void (Component::*)(const Collision&);
    using TriggerCallback = void (Component::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionCallback> ||
                  !std::is_same_v<decltype(&T::OnCollisionStay), CollisionCallback> ||
                  !std::is_same_v<decltype(&T::OnCollisionExit), CollisionCallback> ||
                  !std::is_same_v<decltype(&T::OnTriggerEnter), TriggerCallback> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), TriggerCallback>)
      mask |= kCallContacts;
    return mask;
  }
  std::uint32_t overriddenCallbacks() const { return callbacks_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  // The exact type and its hash, taken once when the component is attached: type lookups compare hashes
  // first, and most lookups are misses.
  const std::type_info* type_ = nullptr;
  std::size_t typeHash_ = 0;
  std::uint32_t callbacks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;  // OnDestroy has run; the engine drops it from its lists
};

}  // namespace engine
