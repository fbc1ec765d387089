/*
 * Turns anchors, pivot, size and offset into a local position on the Transform, and reads later
 * moves of that Transform back as changes of the offset. Layout takes the parent's size and pivot,
 * fixes size_ and writes the position; written_ keeps what was written, so a difference means
 * other code moved the Transform. The corner and screen queries start from rect(), and the screen
 * ones also need the matrix given to SetToScreen.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

// The anchors are blended by this rectangle's own pivot. In a parent 200 wide with pivot 0.5,
// anchors 0 and 1 and an own pivot of 0.25 give x = -100 + 0.25 * 200 = -50.
glm::vec2 RectTransform::AnchorReference() const {
  const glm::vec2 parentMin = -parentPivot_ * parentSize_;
  return parentMin + glm::mix(anchorMin_, anchorMax_, pivot_) * parentSize_;
}

glm::vec2 RectTransform::anchoredPosition() const {
  // A Transform moved since the last layout moves the rectangle with it.
  if (laidOut_) {
    const glm::vec3 local = transform().localPosition();
    if (local.x != written_.x || local.y != written_.y) return glm::vec2(local) - AnchorReference();
  }
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
  anchoredPosition_ = v;
  transform().NoteLayoutChange();
  if (laidOut_) {
    // Keep the Transform in step at once, so code reading it before the next layout sees the move.
    glm::vec3 local = transform().localPosition();
    local.x = AnchorReference().x + v.x;
    local.y = AnchorReference().y + v.y;
    transform().SetLocalPosition(local);
    // Recorded so that anchoredPosition() returns the stored value and does not take this write
    // for a move by other code.
    written_ = local;
  }
}

glm::vec2 RectTransform::offsetMin() const {
  return anchoredPosition() - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

// The upper right corner is read before the size changes, so it stays put. With offsets 0 and 100
// and pivot 0.5, a new minimum of 20 gives size 80 and position 20 + 40 = 60.
void RectTransform::SetOffsetMin(glm::vec2 v) {
  const glm::vec2 max = offsetMax();
  sizeDelta_ = max - v;
  SetAnchoredPosition(v + sizeDelta_ * pivot_);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
  const glm::vec2 min = offsetMin();
  sizeDelta_ = v - min;
  SetAnchoredPosition(min + sizeDelta_ * pivot_);
}

void RectTransform::Stretch() {
  anchorMin_ = glm::vec2(0.0f);
  anchorMax_ = glm::vec2(1.0f);
  sizeDelta_ = glm::vec2(0.0f);
  SetAnchoredPosition(glm::vec2(0.0f));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  sizeDelta_[i] = size - (anchorMax_[i] - anchorMin_[i]) * parentSize_[i];
  transform().NoteLayoutChange();
}

glm::vec4 RectTransform::rect() const {
  // Before the first layout sizeDelta_ stands in, which is the full size only where the anchors
  // coincide.
  const glm::vec2 s = laidOut_ ? size_ : sizeDelta_;
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  const glm::vec4 r = rect();
  const glm::mat4 m = transform().localToWorldMatrix();
  auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {at(r.x, r.y), at(r.x, r.y + r.w), at(r.x + r.z, r.y + r.w), at(r.x + r.z, r.y)};
}

glm::vec4 RectTransform::ScreenRect() const {
  const glm::vec4 r = rect();
  // Starts inside out, so the first corner replaces both bounds.
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (glm::vec2 c : {glm::vec2(r.x, r.y), glm::vec2(r.x, r.y + r.w), glm::vec2(r.x + r.z, r.y + r.w),
                      glm::vec2(r.x + r.z, r.y)}) {
    const glm::vec2 p(toScreen_ * glm::vec4(c, 0.0f, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
  // Back into the rectangle's own space (the element may be scaled or turned).
  const glm::mat4 inv = glm::inverse(toScreen_);
  const glm::vec2 p(inv * glm::vec4(screen, 0.0f, 1.0f));
  const glm::vec4 r = rect();
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w;
}

void RectTransform::Layout(glm::vec2 parentSize, glm::vec2 parentPivot) {
  // Must come before the parent's values change: a moved Transform is measured from the reference
  // point that the last write used.
  const glm::vec2 position = anchoredPosition();  // picks up a Transform moved by code
  parentSize_ = parentSize;
  parentPivot_ = parentPivot;
  size_ = (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
  anchoredPosition_ = position;
  glm::vec3 local = transform().localPosition();
  const glm::vec2 at = AnchorReference() + position;
  local.x = at.x;
  local.y = at.y;
  transform().SetLocalPosition(local);
  written_ = local;
  laidOut_ = true;
}

void RectTransform::LayoutAsRoot(glm::vec2 size) {
  anchorMin_ = anchorMax_ = glm::vec2(0.0f);
  pivot_ = glm::vec2(0.5f);
  sizeDelta_ = size;
  size_ = size;
  anchoredPosition_ = glm::vec2(0.0f);
  // A zero parent size puts the anchor reference at the origin, so a later move of the Transform
  // reads directly as the anchored position.
  parentSize_ = glm::vec2(0.0f);
  written_ = transform().localPosition();
  laidOut_ = true;
}

}  // namespace engine
