#pragma once
#include <algorithm>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Subscription.h"
#include "sdk/uiframework/Action.h"
#include "sdk/uiframework/ComponentSingleton.h"
#include "sdk/uiframework/WindowBase.h"

namespace engine {
class Camera;
}

namespace vexo::uiframework {

class AutoOpenWindow;
using AutoOpenWindowPtr = std::shared_ptr<AutoOpenWindow>;
using WindowAction = Action<WindowBase&>;
using CloseActionNoArg = Action<>;

// Opens at most one window per window class, orders them by priority and open order, animates them, and
// runs listeners and the auto-open queue as windows open and close. Main thread only.
class GameUIManager : public ComponentSingleton<GameUIManager> {
 public:
  // Opens T (with param when T takes one), or re-enables the canvas of an open T. Every call raises the
  // open order counter; an open window keeps its order.
  template <class T>
  std::shared_ptr<T> OpenUI(UIOpenWindowParameterPtr param = nullptr) {
    std::shared_ptr<T> window = GetUI<T>();
    ++mUIOpenOrder;
    if (!window) {
      window = Construct<T>(std::move(param));
      mTypeScreens.emplace_back(std::type_index(typeid(T)), window);
      window->SetOpenOrder(mUIOpenOrder);
      InvokeOpenAction(*window);
    } else if (window->mCtrlBase && window->mCtrlBase->ctrlCanvas &&
               !window->mCtrlBase->ctrlCanvas->enabled()) {
      window->mCtrlBase->ctrlCanvas->SetEnabled(true);
    }
    return window;
  }

  template <class T>
  static std::shared_ptr<T> GetUI() {
    const auto it = Find(typeid(T));
    return it == mTypeScreens.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  // False when T is not open. Otherwise closes it, lets the next queued window open, then runs the close
  // lists (the parameterless one first).
  template <class T>
  bool CloseUI() {
    if constexpr (std::is_same_v<T, WindowBase>) {
      return false;
    } else {
      std::shared_ptr<T> window = GetUI<T>();
      if (!window) return false;
      window->OnClose();
      ExecuteAutoOpenWindow();
      InvokeCloseAction();
      InvokeCloseAction(*window);
      return true;
    }
  }

  // Closes every open window without the close lists and without advancing the queue.
  void CloseAllUI();

  // How many open windows were opened after T; 0 when T is not open.
  template <class T>
  static int GetLayerThanTNum() {
    const auto window = GetUI<T>();
    if (!window) return 0;
    return static_cast<int>(std::count_if(mTypeScreens.begin(), mTypeScreens.end(), [&](const auto& entry) {
      return entry.second != window && entry.second->mOpenOrder > window->mOpenOrder;
    }));
  }

  // Listener lists without duplicates; they run from the last added to the first.
  void AddOpenAction(WindowAction action);
  void RemoveOpenAction(const WindowAction& action);
  void AddCloseAction(WindowAction action);
  void RemoveCloseAction(const WindowAction& action);
  void AddCloseAction(CloseActionNoArg action);
  void RemoveCloseAction(const CloseActionNoArg& action);
  void InvokeOpenAction(WindowBase& window);
  void InvokeCloseAction(WindowBase& window);
  void InvokeCloseAction();

  // Queues the entries not yet queued; with isAutoExecute the first queued one opens at once.
  void AddAutoOpenWindow(const std::vector<AutoOpenWindowPtr>& windows, bool isAutoExecute);
  void ExecuteAutoOpenWindow();

  void AddUI(WindowBase& window);
  void RemoveUI(WindowBase& window);
  void RefreshAllData();

  engine::Camera* UiCamera() const;
  engine::Camera* GetUICamera() const { return UiCamera(); }
  void SetUICamera(engine::Camera* camera);
  void RefreshCamera();
  engine::Transform& GetUIRootTransform() { return transform(); }
  engine::GameObject* poolRoot() const { return poolRoot_.get(); }
  void Reset() {}

  // The open windows, in the order they entered. Static: it outlives the manager's object.
  static inline std::vector<std::pair<std::type_index, std::shared_ptr<WindowBase>>> mTypeScreens;
  // Forgets every registered window (a test's engine is gone with their panels).
  static void ResetForTests() { mTypeScreens.clear(); }

  engine::Ref<engine::GameObject> uiRoot;
  int mUIOpenOrder = 0;
  std::vector<WindowAction> openActions;
  std::vector<WindowAction> closeActionList;
  std::vector<AutoOpenWindowPtr> autoWindowDic;
  std::vector<CloseActionNoArg> closeActions;

 protected:
  void Init() override;

 private:
  template <class T>
  static std::shared_ptr<T> Construct(UIOpenWindowParameterPtr param) {
    constexpr bool takesParam = std::is_constructible_v<T, UIOpenWindowParameterPtr>;
    if constexpr (takesParam && std::is_default_constructible_v<T>)
      return param ? WindowBase::Create<T>(std::move(param)) : WindowBase::Create<T>();
    else if constexpr (takesParam)
      return WindowBase::Create<T>(std::move(param));
    else
      return WindowBase::Create<T>();
  }
  static auto Find(const std::type_info& type) -> decltype(mTypeScreens)::iterator {
    return std::find_if(mTypeScreens.begin(), mTypeScreens.end(),
                        [&](const auto& entry) { return entry.first == std::type_index(type); });
  }

  engine::Ref<engine::GameObject> poolRoot_;
  engine::Subscription sceneLoaded_;
};

}  // namespace vexo::uiframework
