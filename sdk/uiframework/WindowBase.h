#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "sdk/config/core/SingletonComponent.h"
#include "sdk/uiframework/EWindowPriority.h"
#include "sdk/uiframework/UICtrlBase.h"

namespace vexo::uiframework {

// The logic half of a window; the other half is the template instance mPanelRoot with its UICtrlBase.
// Windows are made with Create (GameUIManager::OpenUI does), which constructs and then starts loading at
// once, as the constructors would if C++ let a base constructor know the class it is building.
// Shared ownership: the manager's registry holds a window while it is open, and a window closing itself
// from its own handler must outlive that call.
class WindowBase : public std::enable_shared_from_this<WindowBase> {
 public:
  WindowBase() = default;
  explicit WindowBase(UIOpenWindowParameterPtr param) : requestedParam_(std::move(param)) {}
  // An empty UIName means the short name of the window's class.
  WindowBase(std::string UIName, UIOpenWindowParameterPtr param)
      : requestedName_(std::move(UIName)), requestedParam_(std::move(param)) {}
  virtual ~WindowBase() = default;
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  template <class T, class... A>
  static std::shared_ptr<T> Create(A&&... args) {
    auto window = std::make_shared<T>(std::forward<A>(args)...);
    std::string name = window->requestedName_;
    if (name.empty()) name = VexoGames::Singleton::detail::ShortTypeName<T>();
    window->StartLoad(name, window->requestedParam_);
    return window;
  }

  // Stores the name and parameters and loads the template through the asset loader.
  virtual void StartLoad(const std::string& UIName, UIOpenWindowParameterPtr param);
  virtual void RefreshData() {}
  // Shows the mask behind the window when its controller asks for one.
  virtual void OnLoadSuccess();
  // Runs the close action, stops the window taking touches and takes it out of the manager.
  virtual void OnClose();
  // Destroys the panel, at once or after the close animation.
  virtual void Dispose();

  void PanelLoadComplete(const engine::Template& panel);
  void UpdateLayoutLevel();
  void SetOpenOrder(int openOrder);
  EWindowAnim GetWindowOpenAnim() const;
  EWindowAnim GetWindowCloseAnim() const;
  UICtrlBase* CtrlBase() const { return mCtrlBase.get(); }

  void AddMaskClickAction(std::function<void()> action) { ClickMaskAcion = std::move(action); }
  void AddCloseAction(std::function<void()> action) { CloseAction = std::move(action); }
  void OnClickMaskArea();

  engine::Ref<engine::GameObject> mPanelRoot;
  engine::Ref<engine::GameObject> mAnimRoot;
  std::string mStrUIName;
  engine::Ref<UICtrlBase> mCtrlBase;
  int mOpenOrder = 0;
  int mSortingLayer = 0;
  UIOpenWindowParameterPtr mOpenParam;
  std::function<void()> ClickMaskAcion;
  std::function<void()> CloseAction;

 private:
  std::string requestedName_;
  UIOpenWindowParameterPtr requestedParam_;
};

}  // namespace vexo::uiframework
