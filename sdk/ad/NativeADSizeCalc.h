#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Canvas;
class CanvasScaler;
class RectTransform;
}  // namespace engine

// Supplies the left edge, width and height of the native ad: a UI component with a reference canvas and an
// ad-area rectangle on it (the template "NativeADSizeCalc"). It lives for the whole run; the first read of
// Instance after it was destroyed builds a new one. Main thread.
class NativeADSizeCalc : public engine::Component {
 public:
  static constexpr const char* kTemplate = "NativeADSizeCalc";
  // The template's reference resolution and ad area, in canvas units.
  static constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};
  static constexpr glm::vec2 kAdAreaSize{960.0f, 540.0f};

  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::RectTransform> adRect;
  float fix = 1.7777778f;
  engine::Ref<engine::CanvasScaler> canvasScaler;
  engine::Ref<engine::Camera> _camera;

  // Builds the calculator when there is none (the start-up hook, and Instance).
  static NativeADSizeCalc* Instance();
  static void Init();
  // Registers the template (the ad layer's start-up registration does).
  static void RegisterTemplate();

  void SetNativeCamera(engine::Camera* camera);

  int GetNaiveWidth();
  int GetNativeHeight();
  int GetNativeLeft();
  int GetNativeTop();
  int GetNaiveWidth(int width);
  int GetNativeHeight(int height);
  int GetNativeLeft(int width);
  int GetNativeTop(int height);
  glm::vec2 GetScreenPos();

  void Awake() override;
  void Start() override;

 private:
  static glm::vec2 ScreenSize();
  float ScaleFactor();
  // The area's screen point, after the plausibility check.
  glm::vec2 CheckedScreenPoint();

  static inline engine::Ref<NativeADSizeCalc> instance;
};
