/*
 * Builds the UI root and the mask in code and registers them, together with the example and
 * agreement windows, as named templates. Each entry pairs a name with a builder function, which
 * receives the parent to build under and returns the new object.
 */
#include "sdk/uiframework/FrameworkTemplates.h"

#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "sdk/uiframework/ExampleWindow.h"
#include "sdk/uiframework/MaskScreenManager.h"
#include "sdk/uiframework/PanelStyle.h"
#include "sdk/uiframework/StartAgreementPlane.h"
#include "sdk/uiframework/UIRoot.h"

namespace vexo::uiframework {
namespace {

engine::GameObject& BuildUIRoot(engine::Transform* parent) {
  style::EnsureEventSystem();
  engine::GameObject& root = engine::GameObject::Create("UIRoot");
  if (parent) root.transform().SetParent(parent, false);
  auto& canvas = root.AddComponent<engine::Canvas>();
  // This mode draws through a camera, which GameUIManager supplies later through RefreshCamera or
  // SetUICamera.
  canvas.renderMode = engine::RenderMode::ScreenSpaceCamera;
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = style::kReferenceResolution;
  root.AddComponent<UIRoot>();
  return root;
}

// A full-screen veil that takes every tap; its colour comes from the mask manager.
engine::GameObject& BuildMask(engine::Transform* parent) {
  engine::GameObject& mask = style::Stretched("UIAutoMask", parent);
  auto& image = mask.AddComponent<engine::Image>();
  // Only a starting colour: for masks made through MaskScreenManager its wrapper overwrites this
  // right after the build.
  image.color = engine::Color(0.0f, 0.0f, 0.0f, 0.75f);
  auto& button = mask.AddComponent<engine::Button>();
  button.SetTargetGraphic(&image);
  // A veil does not flash or shrink when tapped.
  button.colors.highlightedColor = button.colors.pressedColor = engine::Colors::white;
  button.pressedScale = 1.0f;
  return mask;
}

}  // namespace

// Has to run before GameUIManager::Init, which asks for "UIRoot" a single time and leaves uiRoot
// null when it gets no template.
void RegisterFrameworkTemplates() {
  engine::TemplateRegistry::Register({"UIRoot", BuildUIRoot});
  engine::TemplateRegistry::Register({MaskScreenManager::kMaskTemplate, BuildMask});
  engine::TemplateRegistry::Register(ExampleWindowTemplate());
  engine::TemplateRegistry::Register(StartAgreementPlaneTemplate());
}

}  // namespace vexo::uiframework
