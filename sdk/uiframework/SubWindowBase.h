#pragma once
#include <memory>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace vexo::uiframework {

// Marks the root of a sub-panel inside a window.
class UISubCtrlBase : public engine::Component {};

// The logic of a sub-panel, bound to its root. Made with Create, which runs Init once the object is whole
// (a base constructor cannot reach the override).
class SubWindowBase {
 public:
  explicit SubWindowBase(UISubCtrlBase* ctrlBase) : mCtrlBase(ctrlBase) {}
  virtual ~SubWindowBase() = default;

  template <class T, class... A>
  static std::unique_ptr<T> Create(UISubCtrlBase* ctrlBase, A&&... args) {
    auto sub = std::make_unique<T>(ctrlBase, std::forward<A>(args)...);
    sub->Init();
    return sub;
  }

  virtual void Init() {}
  virtual void Dispose() {}
  UISubCtrlBase* CtrlBase() const { return mCtrlBase.get(); }

  engine::Ref<UISubCtrlBase> mCtrlBase;
};

}  // namespace vexo::uiframework
