#pragma once
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "sdk/uiframework/EWindowPriority.h"
#include "sdk/uiframework/UIFEventAutoRelease.h"

namespace vexo::uiframework {

// The controller on the root of a window's template: how the window draws and animates. A template adds it
// after building its children, so BindControls (run as it wakes) finds them; the settings are set after.
class UICtrlBase : public UIFEventAutoRelease {
 public:
  void Awake() override;
  void Update() override;

  // Looks up the window's child widgets; nothing by default.
  virtual void BindControls() {}
  // Several actions run every frame in the order added.
  void AddUpdateAction(std::function<void()> action);

  engine::Ref<engine::Canvas> ctrlCanvas;
  EWindowPriority WindowPriority = EWindowPriority::UILayer0;
  EWindowAnim WindowOpenAnim = EWindowAnim::None;
  float OpenAnimTime = 0.25f;
  EWindowAnim WindowCloseAnim = EWindowAnim::None;
  float CloseAnimTime = 0.25f;
  std::vector<std::function<void()>> updateAction;
  bool m_UseMask = false;
  float m_MaskAlpha = 0.75f;
};

}  // namespace vexo::uiframework
