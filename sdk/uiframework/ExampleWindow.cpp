/*
 * Shows a level number in a small window and keeps it in step with an event. The template lays out
 * the panel and its controller, BindControls finds the widgets by path, and OnLoadSuccess hooks up
 * the event, the button and the mask. The open parameter and the event both end in ShowLevel,
 * which remembers the number and writes it to the label.
 */
#include "sdk/uiframework/ExampleWindow.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "sdk/uiframework/GameUIManager.h"
#include "sdk/uiframework/PanelStyle.h"
#include "sdk/uiframework/ResourcesMgr.h"

namespace vexo::uiframework {

// The paths repeat the object names given in ExampleWindowTemplate. After a rename there, the
// reference here stays null and the code that uses it skips that widget.
void ExampleWindowCtrl::BindControls() {
  engine::Transform& root = transform();
  if (auto* t = root.Find("AnimRoot/Title")) titleText = t->gameObject().GetComponent<engine::Text>();
  if (auto* t = root.Find("AnimRoot/Level")) levelText = t->gameObject().GetComponent<engine::Text>();
  if (auto* t = root.Find("AnimRoot/OkButton")) okButton = t->gameObject().GetComponent<engine::Button>();
}

// Null while there is no controller or when it is of another class, so callers test the result.
ExampleWindowCtrl* ExampleWindow::Ctrl() const {
  return dynamic_cast<ExampleWindowCtrl*>(mCtrlBase.get());
}

void ExampleWindow::OnLoadSuccess() {
  WindowBase::OnLoadSuccess();
  ExampleWindowCtrl* ctrl = Ctrl();
  if (!ctrl) return;
  // The subscription ends with the controller. The controller outlives this object while the close
  // animation plays, so the handler holds the window weakly.
  std::weak_ptr<WindowBase> self = weak_from_this();
  ctrl->AutoRelease(ExampleFEvent.Subscribe([self](int level) {
    if (auto window = self.lock()) static_cast<ExampleWindow&>(*window).ShowLevel(level);
  }));
  if (ctrl->okButton)
    ctrl->okButton->onClick.AddListener([] { GameUIManager::GetInstance()->CloseUI<ExampleWindow>(); });
  AddMaskClickAction([] { GameUIManager::GetInstance()->CloseUI<ExampleWindow>(); });
}

// The open parameter wins over a level shown since: opened with 3 and moved to 7 by the event, a
// refresh with the same parameter shows 3 again. Without an ExampleWindowParam the last level is
// kept, 1 at first.
void ExampleWindow::RefreshData() {
  if (auto param = std::dynamic_pointer_cast<ExampleWindowParam>(mOpenParam))
    ShowLevel(param->level);
  else
    ShowLevel(level_);
}

// Stores the level before looking for the label, so a call made without a controller is not lost
// to a later refresh that has no parameter.
void ExampleWindow::ShowLevel(int level) {
  level_ = level;
  if (ExampleWindowCtrl* ctrl = Ctrl(); ctrl && ctrl->levelText)
    ctrl->levelText->text = fmt::format("第 {0} 关", level);
}

void ExampleDemo::Start() {
  Open(level);
}

std::shared_ptr<ExampleWindow> ExampleDemo::Open(int level) {
  // The framework's templates are registered by their bare names.
  ResourcesMgr::GetInstance()->SetLoadExtraPath("");
  // When the window is already open, OpenUI returns it and drops the new parameter, so level
  // counts only for a fresh window.
  return GameUIManager::GetInstance()->OpenUI<ExampleWindow>(std::make_shared<ExampleWindowParam>(level));
}

engine::Template ExampleWindowTemplate() {
  return {UIConst::ExampleWindow, [](engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& root = style::WindowRoot(UIConst::ExampleWindow, parent);
            engine::GameObject& panel = style::Card("AnimRoot", &root.transform(), {560.0f, 440.0f});
            engine::Transform* p = &panel.transform();
            style::Label(p, "Title", "示例窗口", 40, style::Theme().title, {480.0f, 60.0f}, {0.0f, 160.0f},
                         engine::TextAnchor::MiddleCenter, true);
            style::Label(p, "Level", "第 1 关", 64, style::Theme().primary, {480.0f, 90.0f}, {0.0f, 50.0f},
                         engine::TextAnchor::MiddleCenter, true);
            style::Label(p, "Hint", "关卡号随事件更新，点击遮罩或按钮关闭", 24, style::Theme().body,
                         {480.0f, 40.0f}, {0.0f, -30.0f});
            style::MakeButton(p, "OkButton", "确定", style::ButtonKind::Primary, {280.0f, 88.0f},
                              {0.0f, -140.0f});

            auto& ctrl = root.AddComponent<ExampleWindowCtrl>();
            ctrl.WindowPriority = EWindowPriority::UILayer30;
            ctrl.WindowOpenAnim = EWindowAnim::Scale;
            ctrl.WindowCloseAnim = EWindowAnim::Scale;
            ctrl.m_UseMask = true;
            ctrl.m_MaskAlpha = 0.6f;
            return root;
          }};
}

}  // namespace vexo::uiframework
