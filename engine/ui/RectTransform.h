#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

// A rectangle in the interface, as a component beside the object's Transform: anchors in the parent's
// rectangle, a pivot, a size and a position relative to the anchors. The layout pass (before each raycast
// and each drawing) writes the resulting local position into the Transform, so a Transform moved by code or
// a tween moves the rectangle too (its anchored position follows). Units are canvas units: pixels divided
// by the canvas scale factor. For an overlay canvas the Transform's world position is in screen pixels.
class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  glm::vec2 anchoredPosition() const;
  void SetAnchorMin(glm::vec2 v) { Set(anchorMin_, v); }
  void SetAnchorMax(glm::vec2 v) { Set(anchorMax_, v); }
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    Set(anchorMin_, min);
    Set(anchorMax_, max);
  }
  void SetPivot(glm::vec2 v) { Set(pivot_, v); }
  void SetSizeDelta(glm::vec2 v) { Set(sizeDelta_, v); }
  void SetAnchoredPosition(glm::vec2 v);
  // Corners relative to the anchor corners (lower left, upper right).
  glm::vec2 offsetMin() const;
  glm::vec2 offsetMax() const;
  void SetOffsetMin(glm::vec2 v);
  void SetOffsetMax(glm::vec2 v);
  // Anchors on the parent's corners and no offsets: the parent's whole rectangle.
  void Stretch();
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in its own space: x, y from the pivot (lower left corner), width, height.
  glm::vec4 rect() const;
  glm::vec2 size() const { return {rect().z, rect().w}; }
  // Corners in world space: lower left, upper left, upper right, lower right.
  std::array<glm::vec3, 4> GetWorldCorners() const;
  // The box around the rectangle on the screen, in pixels from the bottom left (x, y, width, height).
  glm::vec4 ScreenRect() const;
  bool ContainsScreenPoint(glm::vec2 screen) const;

  // Layout: given the parent's rectangle (its size and pivot), fix this one's size and write its position
  // into the Transform.
  void Layout(glm::vec2 parentSize, glm::vec2 parentPivot);
  // The root of a canvas gets its rectangle from the screen.
  void LayoutAsRoot(glm::vec2 size);
  // Element space → screen pixels (set by the layout pass).
  const glm::mat4& toScreen() const { return toScreen_; }
  void SetToScreen(const glm::mat4& m) { toScreen_ = m; }

 private:
  // Every change the layout reads is counted, so that it can tell when there is nothing to lay out.
  void Set(glm::vec2& field, glm::vec2 v) {
    field = v;
    transform().NoteLayoutChange();
  }
  glm::vec2 AnchorReference() const;  // where the anchors put the pivot, in the parent's space
  glm::vec2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f};
  glm::vec2 sizeDelta_{100.0f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 parentSize_{0.0f}, parentPivot_{0.5f};
  glm::vec2 size_{100.0f};
  glm::vec3 written_{0.0f};  // the local position the last layout wrote
  bool laidOut_ = false;
  glm::mat4 toScreen_{1.0f};
};

}  // namespace engine
