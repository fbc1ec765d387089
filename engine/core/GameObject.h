#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;

class GameObject : public Object {
 public:
  // Creates an empty object at the root of the live scene.
  static GameObject& Create(std::string name = "GameObject");
  // The first active object with this name in the live scene, or null.
  static GameObject* Find(std::string_view name);

  ~GameObject() override;

  Transform& transform() const { return *transform_; }

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T& component = *owned;
    Attach(std::move(owned), Component::OverriddenCallbacks<T>());
    return component;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = As<T>(c.get())) return t;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    GetComponents(found);
    return found;
  }
  // The same into a list the caller keeps: a walk over many objects allocates no list per object.
  template <class T>
  void GetComponents(std::vector<T*>& found) const {
    found.clear();
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->destroyed_) found.push_back(t);
  }

  // Searches this object, then its children depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int layer() const { return layer_; }
  void SetLayer(int layer) {
    layer_ = layer;
    ++layerChanges_;
  }
  // Counts SetLayer calls over all objects, so a cache of every object's layer is checked in one comparison.
  static std::uint64_t LayerChanges() { return layerChanges_; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  void MarkDontDestroyOnLoad() { dontDestroyOnLoad_ = true; }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component is added to or removed from the list, so a cache of it is checked in one
  // comparison; the count over all objects tells that none changed without reading any object.
  std::uint32_t componentsVersion() const { return componentsVersion_; }
  static std::uint64_t ComponentListChanges() { return componentListChanges_; }

  // Engine internals.
  explicit GameObject(Engine& engine, std::string name);
  Engine& engine() const { return *engine_; }
  void RefreshActiveInHierarchy();
  void RemoveDestroyedComponents();

 private:
  // A final component type has no subclasses, so the exact type answers; a dynamic_cast that fails walks the
  // whole class tree, comparing type names, and contact callbacks look up balls that way every step. Types
  // that differ almost always differ in their hashes, which saves comparing their names.
  // For a base class (a Graphic, a Renderer) whether a component is one depends only on its exact type, so
  // each exact type's answer is kept: a handful of types per base, and the interface asks every element.
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
      static const std::size_t hash = typeid(T).hash_code();
      return c->typeHash_ == hash && *c->type_ == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else if constexpr (std::is_base_of_v<Component, T>) {
      static std::vector<std::pair<const std::type_info*, bool>> known;
      for (const auto& [type, is] : known)
        if (type == c->type_) return is ? static_cast<T*>(c) : nullptr;
      T* t = dynamic_cast<T*>(c);
      known.emplace_back(c->type_, t != nullptr);
      return t;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

  void Attach(std::unique_ptr<Component> component, std::uint32_t callbacks);
  // False when a callback destroyed this object.
  bool ApplyActivity(bool wasActive);

  Engine* engine_;
  Transform* transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint32_t componentsVersion_ = 0;
  static inline std::uint64_t componentListChanges_ = 0;
  static inline std::uint64_t layerChanges_ = 0;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dontDestroyOnLoad_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (int i = 0; i < transform_->childCount(); ++i)
    if (auto* t = transform_->GetChild(i)->gameObject().template GetComponentInChildren<T>(includeInactive))
      return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  if (!includeInactive && !activeInHierarchy_) return found;
  auto own = GetComponents<T>();
  found.insert(found.end(), own.begin(), own.end());
  for (int i = 0; i < transform_->childCount(); ++i) {
    auto more = transform_->GetChild(i)->gameObject().template GetComponentsInChildren<T>(includeInactive);
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

}  // namespace engine
