#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "sdk/uiframework/FEvent.h"
#include "sdk/uiframework/UIConst.h"
#include "sdk/uiframework/UICtrlBase.h"
#include "sdk/uiframework/WindowBase.h"

namespace vexo::uiframework {

// The framework's demonstration: a window that shows a level number and follows a static event.
class ExampleWindowParam : public UIOpenWindowParameterBase {
 public:
  explicit ExampleWindowParam(int level = 1) : level(level) {}
  int level;
};

class ExampleWindowCtrl : public UICtrlBase {
 public:
  void BindControls() override;

  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Button> okButton;
};

class ExampleWindow : public WindowBase {
 public:
  // Raised with a new level; an open example window shows it.
  static inline FEvent<int> ExampleFEvent;

  ExampleWindow() : ExampleWindow(nullptr) {}
  explicit ExampleWindow(UIOpenWindowParameterPtr param)
      : WindowBase(UIConst::ExampleWindow, std::move(param)) {}

  void OnLoadSuccess() override;
  void RefreshData() override;

  int level() const { return level_; }

 private:
  void ShowLevel(int level);
  ExampleWindowCtrl* Ctrl() const;
  int level_ = 1;
};

// Opens the example window when it starts (the host's developer panel adds one).
class ExampleDemo : public engine::Component {
 public:
  void Start() override;
  // Registers the search path and opens the window.
  static std::shared_ptr<ExampleWindow> Open(int level);

  int level = 3;
};

// The window's template, registered as UIConst::ExampleWindow.
engine::Template ExampleWindowTemplate();

}  // namespace vexo::uiframework
