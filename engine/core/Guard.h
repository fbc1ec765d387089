#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

// The message of an exception: its what(), or `unknown` for one that is no std::exception.
std::string ExceptionMessage(std::exception_ptr exception, std::string_view unknown = "unknown exception");

// How a guarded call's failure reads in the log: by default the exception's message, logged as an exception;
// otherwise one line of `type`, `prefix` followed by the message (`unknown` for one that is no
// std::exception).
struct FailureLine {
  LogType type = LogType::Exception;
  std::string_view prefix;
  std::string_view unknown = "unknown exception";
};
void LogFailure(const FailureLine& line, std::exception_ptr exception);

// Runs fn at an edge where a failure is logged and the caller goes on. True when fn returned.
template <class Fn>
bool Guard(const FailureLine& line, Fn&& fn) {
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (...) {
    LogFailure(line, std::current_exception());
    return false;
  }
}
template <class Fn>
bool Guard(Fn&& fn) {
  return Guard(FailureLine{}, std::forward<Fn>(fn));
}

// fn's answer; `fallback` when it threw (logged as Guard does).
template <class Fn>
std::invoke_result_t<Fn> GuardOr(std::type_identity_t<std::invoke_result_t<Fn>> fallback,
                                 const FailureLine& line, Fn&& fn) {
  try {
    return std::forward<Fn>(fn)();
  } catch (...) {
    LogFailure(line, std::current_exception());
    return fallback;
  }
}

}  // namespace engine
