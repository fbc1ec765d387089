#pragma once
#include <exception>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "engine/core/Component.h"

namespace engine {

// Logs an exception that escaped a callback of a component, naming the component's type and its object
// (or that the object is gone: the callback may have destroyed it).
void LogCallbackException(const std::type_info& type, const Component* alive, std::string_view callback,
                          std::exception_ptr exception);

// Runs one callback of a component. An exception that escapes it is logged and goes no further: the faulty
// component loses that call, and the frame (and the run) goes on.
template <class Fn>
void GuardCallback(Component& component, std::string_view callback, Fn&& fn) noexcept {
  // Taken before the call, which may destroy the component.
  const std::type_info& type = typeid(component);
  const Ref<Component> alive(component);
  try {
    std::forward<Fn>(fn)();
  } catch (...) {
    LogCallbackException(type, alive.get(), callback, std::current_exception());
  }
}

}  // namespace engine
