#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

GameObject& GameObject::Create(std::string name) {
  return Engine::Current().CreateGameObject(std::move(name));
}

GameObject* GameObject::Find(std::string_view name) {
  return Engine::Current().Find(name);
}

GameObject::GameObject(Engine& engine, std::string name) : Object(std::move(name)), engine_(&engine) {
  auto transform = std::make_unique<Transform>();
  transform_ = transform.get();
  Attach(std::move(transform), 0);
}

GameObject::~GameObject() {
  // Components go first, the transform (index 0) last, so a component may still read its pose on the way out.
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint32_t callbacks) {
  Component& c = *component;
  c.gameObject_ = this;
  c.type_ = &typeid(c);
  c.typeHash_ = c.type_->hash_code();
  transform_->NoteLayoutChange();
  components_.push_back(std::move(component));
  ++componentsVersion_;
  ++componentListChanges_;
  engine_->RegisterComponent(c, callbacks);
  if (activeInHierarchy_) engine_->ActivateComponent(c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  transform_->NoteLayoutChange();
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  const bool was = activeInHierarchy_;
  const Transform* parent = transform_->parent();
  activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (was != activeInHierarchy_ && !ApplyActivity(was)) return;
  // A snapshot: the OnEnable and OnDisable calls below may parent, unparent or destroy children.
  const auto& children = transform_->children();
  if (children.empty()) return;
  const std::vector<Ref<Transform>> snapshot(children.begin(), children.end());
  for (const auto& child : snapshot)
    if (Transform* t = child.get()) t->gameObject().RefreshActiveInHierarchy();
}

bool GameObject::ApplyActivity(bool wasActive) {
  // A snapshot of the components: a callback may destroy this object or its components, and one it adds
  // is switched on by AddComponent itself.
  const Ref<GameObject> self(this);
  std::vector<Ref<Component>> snapshot;
  snapshot.reserve(components_.size());
  for (const auto& c : components_) snapshot.emplace_back(c.get());
  for (const auto& ref : snapshot) {
    Component* c = ref.get();
    if (!c || c->destroyed_) continue;
    if (!wasActive && activeInHierarchy_) {
      engine_->ActivateComponent(*c);
    } else if (wasActive && !activeInHierarchy_) {
      engine_->DeactivateComponent(*c);
    }
    if (!self) return false;
    if (!activeInHierarchy_ && ref) engine_->routines().StopAll(*c);
  }
  return true;
}

void GameObject::RemoveDestroyedComponents() {
  if (std::erase_if(components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; })) {
    ++componentsVersion_;
    ++componentListChanges_;
    transform_->NoteLayoutChange();
  }
}

}  // namespace engine
