/*
 * Forwards most of a component's work to its game object and to the engine behind it, so
 * gameObject_ must be set before these methods are called.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
  return gameObject_->transform();
}
const std::string& Component::tag() const {
  return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
  return gameObject_->CompareTag(tag);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  Engine& engine = gameObject_->engine();
  if (!enabled) {
    // Deactivation comes before the flag changes, so enabled() still reads true during it.
    // Routines are stopped even if the object is inactive.
    if (gameObject_->activeInHierarchy()) engine.DeactivateComponent(*this);
    enabled_ = false;
    engine.routines().StopAll(*this);
  } else {
    // Set before activation, so code run by ActivateComponent already sees the component as
    // enabled.
    enabled_ = true;
    if (gameObject_->activeInHierarchy()) engine.ActivateComponent(*this);
  }
}

Coroutine Component::StartCoroutine(Routine routine) {
  return gameObject_->engine().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(Coroutine coroutine) {
  gameObject_->engine().routines().Stop(coroutine);
}

void Component::StopAllCoroutines() {
  gameObject_->engine().routines().StopAll(*this);
}

}  // namespace engine
