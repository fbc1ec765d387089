/*
 * Runs the animation of the text from one clock, age_. Position, rotation and colours are
 * recomputed from it each frame, and the clock goes back to zero when the component is enabled or
 * finds a position or text it did not leave there.
 */
#include "game/screens/FlutterText.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"

namespace {

// The outline copies: children with their own TextMesh.
void forOutlines(engine::GameObject& o, auto fn) {
  for (int i = 0; i < o.transform().childCount(); ++i)
    if (auto* copy = o.transform().GetChild(i)->gameObject().GetComponent<engine::TextMesh>()) fn(*copy);
}

}  // namespace

void FlutterText::OnEnable() {
  restart();
}

void FlutterText::restart() {
  start_ = placed_ = transform().localPosition();
  age_ = 0.0f;
  if (auto* label = GetComponent<engine::TextMesh>()) text_ = label->text();
}

void FlutterText::LateUpdate() {
  auto* label = GetComponent<engine::TextMesh>();
  if (!label) return;
  // The game moved it or gave it a new text: another merge.
  if (transform().localPosition() != placed_ || label->text() != text_) restart();
  age_ += engine::Time::deltaTime();
  const float t = std::clamp(age_ / std::max(seconds, 1e-3f), 0.0f, 1.0f);
  // Fast at first, then slowing: at t = 0.5 this is 0.75, so 1.05 of a 1.4 unit rise is done.
  const float eased = 1.0f - (1.0f - t) * (1.0f - t);
  placed_ = start_ + glm::vec3(0.0f, rise * eased, 0.0f);
  transform().SetLocalPosition(placed_);
  if (const engine::Camera* camera = engine::Camera::main())
    transform().SetRotation(camera->transform().rotation());
  // With fadeFrom 0.55, t = 0.775 gives alpha 0.5. A fadeFrom of 1 never reaches the division,
  // since t stops at 1.
  const float alpha = t <= fadeFrom ? 1.0f : std::max(0.0f, 1.0f - (t - fadeFrom) / (1.0f - fadeFrom));
  label->color = engine::Color(glm::vec3(color), color.a * alpha);
  forOutlines(gameObject(), [&](engine::TextMesh& copy) {
    copy.SetText(label->text());
    copy.color = engine::Color(glm::vec3(outline), outline.a * alpha);
  });
}
