/*
 * Gives pixel tests a GL renderer and a way to read back what it drew. SetUp opens the window
 * first, because the renderer needs its context, and TearDown drops the backend before the window
 * for the same reason. In between, a test places a camera and objects, captures a frame and
 * compares its pixels.
 */
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/GLRenderer.h"
#include "engine/backend/Window.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Light.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ProcessState.h"

namespace gui_testing {

// The frame as read back: pixel (0, 0) is the bottom left, like screen points.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top
  engine::Color At(int x, int y) const {
    // A point off the picture reads the nearest edge pixel, so the picture must have at least one.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Turns the row over, as the bytes start at the top: with a height of 360, y = 0 reads row 359
    // and y = 359 reads row 0.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
  }
  engine::Color At(glm::vec3 screen) const {
    return At(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }
};

// A hidden window whose GL context the renderer draws in, offscreen, under the test's engine. Without any
// display the test is skipped; scripts/test always provides one (Xvfb).
class GuiFixture : public testing_support::EngineFixture, private testing_support::FreshProcessState {
 protected:
  void SetUp() override {
    const char* x11 = std::getenv("DISPLAY");
    if (!x11 || !*x11) GTEST_SKIP() << "no display: run under Xvfb (scripts/test does)";
    window_ = engine::backend::Window::Open({"gui test", 640, 360, false});
    ASSERT_NE(window_, nullptr);
    module_ = engine::backend::InstallRenderer(engine(), nullptr);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // GoogleTest also runs TearDown after a skipped or failed SetUp, when there may be no module
    // yet.
    if (module_) module_->SetBackend(nullptr);  // GL objects go while the context lives
    window_.reset();
  }
  engine::backend::Window& window() { return *window_; }
  engine::backend::GLRenderer& renderer() {
    return *static_cast<engine::backend::GLRenderer*>(module_->backend());
  }

  // Steps one frame first, so changes made to the scene since the last capture are in the picture.
  Pixels Capture() {
    StepFrames(1);
    Pixels p;
    p.rgba = renderer().ReadPixels(p.width, p.height);
    return p;
  }

  engine::Camera& MakeCamera(glm::vec3 position, glm::vec3 euler, engine::Color background) {
    engine::GameObject& go = engine::GameObject::Create("Main Camera");
    go.SetTag("MainCamera");
    engine::Camera& cam = go.AddComponent<engine::Camera>();
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = background;
    go.transform().SetPosition(position);
    go.transform().SetEulerAngles(euler);
    return cam;
  }
  engine::Light& MakeLight(glm::vec3 euler) {
    engine::GameObject& go = engine::GameObject::Create("Light");
    go.transform().SetEulerAngles(euler);
    return go.AddComponent<engine::Light>();
  }

 private:
  std::unique_ptr<engine::backend::Window> window_;
  engine::RenderModule* module_ = nullptr;
};

// Measures the straight-line distance over red, green and blue and leaves alpha out. A tolerance
// of 0.02 allows about 5 steps of 255 in a single channel.
inline bool Near(const engine::Color& a, const engine::Color& b, float tolerance) {
  return glm::distance(glm::vec3(a), glm::vec3(b)) <= tolerance;
}

}  // namespace gui_testing
