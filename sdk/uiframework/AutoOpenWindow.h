#pragma once
#include <functional>
#include <memory>

#include "sdk/uiframework/GameUIManager.h"

namespace vexo::uiframework {

// One entry of the auto-open queue: a window class and the parameters to open it with.
class AutoOpenWindow {
 public:
  template <class T>
  void Add(UIOpenWindowParameterPtr param) {
    UiOpenWindowParameterBase = param;
    openAcion = [param] { GameUIManager::GetInstance()->OpenUI<T>(param); };
  }
  void OpenWindow() const {
    if (openAcion) openAcion();
  }

  UIOpenWindowParameterPtr UiOpenWindowParameterBase;
  std::function<void()> openAcion;
};

}  // namespace vexo::uiframework
