#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// The root of a piece of interface. A canvas with no canvas above it covers the screen: its rectangle is the
// screen divided by its scale factor (from a CanvasScaler beside it). Overlay canvases sit at the screen's
// pixels; camera canvases stand planeDistance in front of their world camera and fill its view, and draw at
// the same pixels. Canvases draw after every camera, ordered by sorting layer id, then sorting order, then
// the order they are met in the scene; a nested canvas draws inside its parent unless it overrides sorting.
// A disabled canvas draws nothing and takes no touches.
class Canvas final : public Component {
 public:
  void Awake() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  float planeDistance = 100.0f;
  int sortingLayerID = 0;
  int sortingOrder = 0;
  bool overrideSorting = false;
  bool pixelPerfect = false;  // vertices are snapped to whole pixels

  Camera* worldCamera() const { return worldCamera_.get(); }
  void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Screen pixels per canvas unit (the root canvas's, for nested ones).
  float scaleFactor();
  void SetScaleFactor(float f) { scaleFactor_ = f; }

  // What the layout last laid this canvas out for: its root transform's layout stamp after it, the screen
  // and the scale factor. Absent before the first layout.
  struct LaidOut {
    std::uint64_t stamp;
    glm::vec2 screen;
    float scaleFactor;
    bool operator==(const LaidOut&) const = default;
  };
  std::optional<LaidOut> laidOut;
  // What the root's pose was last placed from: the screen, the scale factor, the camera with its count of
  // moves and its view, and the root's own count of moves after the placing. While it stays, placing again
  // would write the same pose, and writing it would make every element below work out its pose afresh.
  struct Placed {
    glm::vec2 screen;
    float scaleFactor;
    RenderMode mode;
    const Camera* camera;
    std::uint32_t cameraMoves;
    bool orthographic;
    float orthographicSize, fieldOfView, planeDistance;
    std::uint32_t ownMoves;
    bool operator==(const Placed&) const = default;
  };
  std::optional<Placed> placed;
  // The canvas rectangle's size in canvas units.
  glm::vec2 size();
  RectTransform& rectTransform();

  // Lays out every canvas now (the event system and the renderer do this before they look).
  static void ForceUpdateCanvases();
  // Live canvases of the current engine.
  static std::vector<Canvas*> All();

 private:
  Ref<Camera> worldCamera_;
  float scaleFactor_ = 1.0f;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Sets its canvas's scale factor: constant, or from the screen against a reference resolution, blending
// (logarithmically) between matching the width (0) and the height (1).
class CanvasScaler final : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  glm::vec2 referenceResolution{800.0f, 600.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;

  float ComputeScaleFactor(glm::vec2 screen) const;
};

// Makes its canvas take touches: the event system only hit-tests canvases that have an enabled one.
class GraphicRaycaster final : public Component {};

// Fades and gates everything under it: alpha multiplies the colours, blocksRaycasts false lets touches pass
// through, interactable false turns its buttons off.
class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

}  // namespace engine
