/*
 * Finds a canvas's place among nested canvases and works out scale factors. The layout stores a
 * factor in root canvases only, and nested ones ask their root, so their own scaleFactor_ goes
 * unread. Until the first layout a root reports the default 1 unless one was set.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Registry.h"
#include "engine/ui/CanvasRendering.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Canvas::Awake() {
  Registry<Canvas>::Add(*this);
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  // Climbs all the way up, so the topmost canvas wins, enabled or not.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
  return root;
}

float Canvas::scaleFactor() {
  Canvas* root = rootCanvas();
  return root == this ? scaleFactor_ : root->scaleFactor();
}

glm::vec2 Canvas::size() {
  return rectTransform().size();
}

RectTransform& Canvas::rectTransform() {
  if (auto* rt = GetComponent<RectTransform>()) return *rt;
  return gameObject().AddComponent<RectTransform>();
}

std::vector<Canvas*> Canvas::All() {
  if (!Engine::HasCurrent()) return {};
  return Registry<Canvas>::All(Engine::Current());
}

void Canvas::ForceUpdateCanvases() {
  if (Engine::HasCurrent()) ui::LayoutCanvases(Engine::Current());
}

float CanvasScaler::ComputeScaleFactor(glm::vec2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  // Both sizes are kept to at least 1, which avoids a division by zero and the logarithm of zero
  // below.
  const glm::vec2 ref = glm::max(referenceResolution, glm::vec2(1.0f));
  const glm::vec2 ratio = glm::max(screen, glm::vec2(1.0f)) / ref;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(ratio.x, ratio.y);
    case ScreenMatchMode::Shrink:
      return std::max(ratio.x, ratio.y);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // Ratios of 2 and 0.5 at m = 0.5 give exp2(0.5 - 0.5) = 1, where a plain average would give
      // 1.25.
      return std::exp2(std::log2(ratio.x) * (1.0f - m) + std::log2(ratio.y) * m);
    }
  }
}

}  // namespace engine
