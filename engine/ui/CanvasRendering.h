#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Canvas;
class Engine;
class Graphic;
class RenderModule;
struct UIDrawList;

namespace ui {

// A graphic as the interface draws it this frame.
struct DrawnGraphic {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the canvas it sorts with (root or overriding)
  glm::mat4 toScreen{1.0f};  // element space → screen pixels
  float alpha = 1.0f;        // CanvasGroup alphas
  bool blocksRaycasts = true;
  bool raycastable = false;  // its canvas has an enabled GraphicRaycaster
};

// Places every canvas (their rectangles and the Transforms under them) for the current screen.
void LayoutCanvases(Engine& engine);
// Every visible graphic in drawing order, canvases sorted; lays out first.
std::vector<DrawnGraphic> CollectGraphics(Engine& engine);
// Whether `hits` holds for any visible graphic; lays out first, and stops at the first.
bool AnyGraphicHit(Engine& engine, const std::function<bool(const DrawnGraphic&)>& hits);
// The interface geometry of this frame.
void BuildDrawList(Engine& engine, UIDrawList& out);
// Makes the render module draw the canvases over the cameras.
void InstallCanvasOverlay(RenderModule& module);

}  // namespace ui
}  // namespace engine
