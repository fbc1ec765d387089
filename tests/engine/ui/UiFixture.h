/*
 * Gives UI tests a ready canvas, helpers that build rectangles and buttons under it, and a
 * simulated tap. The constructor makes the canvas before a test body runs, so the helpers can fall
 * back on it as the parent. Building a rectangle does not lay it out: a test has to update the
 * canvases before it reads screen positions.
 */
#pragma once
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace ui_testing {

// A phone-shaped screen (1080 × 1920) with a canvas scaled from 720 × 1280, matching the width.
class UiFixture : public testing_support::EngineFixture {
 protected:
  UiFixture() {
    engine::Screen::SetSize(1080, 1920);
    canvasObject = &engine::GameObject::Create("Canvas");
    canvas = &canvasObject->AddComponent<engine::Canvas>();
    auto& scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {720, 1280};
    scaler.matchWidthOrHeight = 0.0f;
    canvasObject->AddComponent<engine::GraphicRaycaster>();
  }
  // The screen size is shared by the whole process and would outlive the fixture, so it is set
  // back for the tests that follow.
  ~UiFixture() override { engine::Screen::SetSize(1280, 720); }

  // A null parent means the canvas itself. Position and size are in canvas units, relative to the
  // anchors.
  engine::RectTransform& Rect(const std::string& name, engine::Transform* parent, glm::vec2 anchorMin,
                              glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.transform().SetParent(parent ? parent : &canvasObject->transform(), false);
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
  }
  engine::Button& MakeButton(const std::string& name, glm::vec2 centre, glm::vec2 size,
                             engine::Transform* parent = nullptr) {
    // Both anchors sit in the parent's bottom left corner, so the centre counts from there in
    // canvas units, while Tap takes pixels. A button centred at (100, 200) on the unscaled-parent
    // default canvas is tapped at (150, 300).
    auto& rt = Rect(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
    rt.gameObject().AddComponent<engine::Image>();
    return rt.gameObject().AddComponent<engine::Button>();
  }
  // A press and release at screen pixels, one frame each.
  void Tap(glm::vec2 at) {
    engine::Input::QueuePointerDown(at);
    StepFrames(1);
    engine::Input::QueuePointerUp(at);
    StepFrames(1);
  }

  engine::GameObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
};

}  // namespace ui_testing
