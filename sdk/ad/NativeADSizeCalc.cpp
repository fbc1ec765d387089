/*
 * Turns the place and size of a UI rectangle into the pixel edges and sizes of a native ad view.
 * Instance builds the single calculator from a registered template on first use; Awake then keeps
 * it across scene loads, gives the canvas a camera and sets the scaler's match. The getters read
 * the scale factor and the area's position afresh on each call and leave most of the arithmetic to
 * NativePlacement, so no result is cached.
 */
#include "sdk/ad/NativeADSizeCalc.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ad/NativePlacement.h"

namespace placement = VexoGames::ad::NativePlacement;

namespace {

constexpr const char* kImplausible = "原生的播放位置可能有误！请及时修复";

// The calculator's template: a canvas scaled against a portrait reference, and an ad area at the bottom
// centre. The calculator is added while its object is inactive, so its fields are set before it wakes.
engine::GameObject& BuildCalculator(engine::Transform* parent) {
  auto& root = engine::GameObject::Create(NativeADSizeCalc::kTemplate);
  if (parent) root.transform().SetParent(parent, false);
  root.SetActive(false);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::RenderMode::ScreenSpaceCamera;
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = NativeADSizeCalc::kReferenceResolution;
  canvas.rectTransform();
  auto& area = engine::GameObject::Create("AdArea");
  area.transform().SetParent(&root.transform(), false);
  auto& rect = area.AddComponent<engine::RectTransform>();
  rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta(NativeADSizeCalc::kAdAreaSize);
  // The pivot is the area's centre, so the offset is the 40-unit gap below it plus half its
  // height: 40 + 540 / 2 = 310 units.
  rect.SetAnchoredPosition({0.0f, 40.0f + NativeADSizeCalc::kAdAreaSize.y / 2});
  auto& calc = root.AddComponent<NativeADSizeCalc>();
  // Awake returns early on a null canvas, so if this came after the activation no camera would be
  // bound and no match set.
  calc._canvas = &canvas;
  calc.adRect = &rect;
  root.SetActive(true);
  return root;
}

}  // namespace

void NativeADSizeCalc::RegisterTemplate() {
  // The check lets Init call this each time; a template already registered under the name is kept.
  if (!engine::TemplateRegistry::Has(kTemplate))
    engine::TemplateRegistry::Register({kTemplate, BuildCalculator});
}

NativeADSizeCalc* NativeADSizeCalc::Instance() {
  if (!instance) Init();
  return instance.get();
}

void NativeADSizeCalc::Init() {
  if (instance) return;
  RegisterTemplate();
  auto& copy = engine::Instantiate(engine::Resources::LoadTemplate(kTemplate));
  instance = copy.GetComponentInChildren<NativeADSizeCalc>(true);
  // The instance stays null here, so Instance answers null and its next call instantiates the
  // template again.
  if (!instance) engine::Debug::LogError("NativeADSizeCalc: the template holds no calculator");
}

void NativeADSizeCalc::Awake() {
  // Comes before the canvas check, so the object outlives scene loads even without a canvas.
  engine::DontDestroyOnLoad(gameObject());
  if (!_canvas) return;
  if (auto* main = engine::Camera::main()) _canvas->SetWorldCamera(main);
  canvasScaler = _canvas->GetComponent<engine::CanvasScaler>();
  if (canvasScaler) canvasScaler->matchWidthOrHeight = placement::MatchFor(ScreenSize());
}

void NativeADSizeCalc::Start() {
  engine::Debug::Log(fmt::format("{0}:{1}", GetNativeLeft(), GetNativeTop()));
}

void NativeADSizeCalc::SetNativeCamera(engine::Camera* camera) {
  _camera = camera;
  // A null camera clears _camera but leaves the canvas with the one it had.
  if (camera && _canvas) _canvas->SetWorldCamera(camera);
}

glm::vec2 NativeADSizeCalc::ScreenSize() {
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

float NativeADSizeCalc::ScaleFactor() {
  if (!_canvas) return 1.0f;
  // Layout changes may still be pending, so the canvases are brought up to date before the factor
  // is read.
  engine::Canvas::ForceUpdateCanvases();
  return _canvas->scaleFactor();
}

glm::vec2 NativeADSizeCalc::GetScreenPos() {
  if (!_canvas || !adRect) return {0.0f, 0.0f};
  engine::Canvas::ForceUpdateCanvases();
  return placement::ScreenPoint(*_canvas, adRect->transform().position(), ScreenSize());
}

glm::vec2 NativeADSizeCalc::CheckedScreenPoint() {
  const glm::vec2 screen = ScreenSize();
  const glm::vec2 p = GetScreenPos();
  // The check only logs, and the point is returned as it is. Since absolute values are compared,
  // on a screen 1080 wide an x of 1100 is logged while -500 passes.
  if (std::abs(p.x) > screen.x || std::abs(p.y) > screen.y) engine::Debug::LogError(kImplausible);
  return p;
}

int NativeADSizeCalc::GetNaiveWidth() {
  // With a scale factor of 0.5, an area 960 units wide gives 480 pixels; without an area the width
  // is 0.
  return adRect ? placement::Pixels(adRect->size().x, ScaleFactor()) : 0;
}

int NativeADSizeCalc::GetNativeHeight() {
  return adRect ? placement::Pixels(adRect->size().y, ScaleFactor()) : 0;
}

int NativeADSizeCalc::GetNativeLeft() {
  const glm::vec2 p = CheckedScreenPoint();
  // Both the centre and the width are in pixels by now, as LeftFromCentre needs.
  return placement::LeftFromCentre(ScreenSize().x, p.x, GetNaiveWidth());
}

int NativeADSizeCalc::GetNativeTop() {
  const glm::vec2 p = CheckedScreenPoint();
  return placement::TopFromCentre(ScreenSize().y, p.y, GetNativeHeight());
}

// Converts a width in canvas units to pixels and needs no ad area, only the canvas's scale.
int NativeADSizeCalc::GetNaiveWidth(int width) {
  return placement::Pixels(static_cast<float>(width), ScaleFactor());
}

int NativeADSizeCalc::GetNativeHeight(int height) {
  return placement::Pixels(static_cast<float>(height), ScaleFactor());
}

int NativeADSizeCalc::GetNativeLeft(int width) {
  // Called for its log line alone; the result does not enter the left edge.
  CheckedScreenPoint();
  // Centres the width on the screen whatever the area's own x is, taking it as pixels: 960 on a
  // screen of 1080 gives (1080 - 960) / 2 = 60.
  return static_cast<int>(std::floor((ScreenSize().x - static_cast<float>(width)) / 2.0f));
}

int NativeADSizeCalc::GetNativeTop(int height) {
  const glm::vec2 p = CheckedScreenPoint();
  // The height comes in canvas units and is scaled to pixels before half of it is taken off.
  return placement::TopFromCentre(ScreenSize().y, p.y, GetNativeHeight(height));
}
