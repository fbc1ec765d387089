#pragma once
#include <exception>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"

namespace engine {

// Logs an exception that escaped a callback of a component, naming the component's type and its object;
// `alive` is null when the callback destroyed the component.
void LogCallbackException(const Component* alive, std::string_view callback, std::exception_ptr exception);

// Runs one callback of a component. An exception that escapes it is logged and goes no further: the faulty
// component loses that call, and the frame (and the run) goes on. `alive()` is asked only then, since the
// callback may have destroyed the component: it gives the component, or null if it is gone.
template <class Fn, class Alive>
void GuardCallback(std::string_view callback, Fn&& fn, Alive&& alive) noexcept {
  try {
    std::forward<Fn>(fn)();
  } catch (...) {
    LogCallbackException(alive(), callback, std::current_exception());
  }
}

}  // namespace engine
