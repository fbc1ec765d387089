#pragma once
#include <functional>
#include <optional>

#include "engine/native/NativeValue.h"

namespace native_testing {

// Runs the call and returns the kind of NativeCallError it failed with; none when it did not fail.
inline std::optional<engine::NativeErrorKind> FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const engine::NativeCallError& e) {
    return e.kind();
  }
  return std::nullopt;
}

}  // namespace native_testing
