#pragma once
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasRendering.h"
#include "engine/ui/Graphic.h"
#include "sdk/uiframework/FrameworkTemplates.h"
#include "sdk/uiframework/GameUIManager.h"
#include "sdk/uiframework/PanelStyle.h"
#include "sdk/uiframework/ResourcesMgr.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ProcessState.h"

namespace framework_testing {

using namespace vexo::uiframework;

// How a test window's template sets up its controller.
struct PanelSetup {
  EWindowPriority priority = EWindowPriority::UILayer10;
  EWindowAnim open = EWindowAnim::None;
  EWindowAnim close = EWindowAnim::None;
  bool mask = false;
};

// A portrait phone with the framework's templates, and test windows found under the "Test/" prefix.
class FrameworkFixture : public testing_support::EngineFixture, private testing_support::FreshProcessState {
 protected:
  FrameworkFixture() {
    engine::Screen::SetSize(720, 1280);
    RegisterFrameworkTemplates();
    ResourcesMgr::GetInstance()->SetLoadExtraPath("Test/");
  }

  // A window template: a canvas root, an "AnimRoot" panel with one image, and the controller.
  static void RegisterPanel(const std::string& name, PanelSetup setup) {
    engine::TemplateRegistry::Register(
        {"Test/" + name, [name, setup](engine::Transform* parent) -> engine::GameObject& {
           engine::GameObject& root = style::WindowRoot(name, parent);
           engine::GameObject& anim = style::Node("AnimRoot", &root.transform(), {400.0f, 300.0f});
           anim.AddComponent<engine::Image>();
           auto& ctrl = root.AddComponent<UICtrlBase>();
           ctrl.WindowPriority = setup.priority;
           ctrl.WindowOpenAnim = setup.open;
           ctrl.WindowCloseAnim = setup.close;
           ctrl.m_UseMask = setup.mask;
           return root;
         }});
  }

  // Names of the objects whose graphics draw, in drawing order, one entry per run of graphics of one
  // object's subtree directly under a panel root ("Test/Alpha:AnimRoot", "Test/Alpha:UIAutoMask…").
  std::vector<std::string> DrawOrder() {
    std::vector<std::string> order;
    for (const engine::ui::DrawnGraphic& g : engine::ui::CollectGraphics(engine())) {
      const engine::Transform* t = &g.graphic->transform();
      while (t->parent() && !t->parent()->gameObject().GetComponent<engine::Canvas>()) t = t->parent();
      const engine::Transform* root = t->parent();
      std::string entry = (root ? root->gameObject().name() + ":" : std::string()) + t->gameObject().name();
      if (order.empty() || order.back() != entry) order.push_back(entry);
    }
    return order;
  }

  // A press and release at screen pixels, one frame each.
  void Tap(glm::vec2 at) {
    engine::Input::QueuePointerDown(at);
    StepFrames(1);
    engine::Input::QueuePointerUp(at);
    StepFrames(1);
  }
};

}  // namespace framework_testing
