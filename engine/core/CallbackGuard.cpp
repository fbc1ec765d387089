/*
 * Turns an exception that escaped a component's callback into a log entry saying where it
 * happened, as GuardCallback asks.
 */
#include "engine/core/CallbackGuard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::string readableTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. If demangling fails,
  // the raw type name is used.
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

void LogCallbackException(const Component* alive, std::string_view callback, std::exception_ptr exception) {
  // typeid on the dereferenced pointer gives the component's actual class, not Component.
  const std::string where = alive ? fmt::format("{0}.{1} of '{2}'", readableTypeName(typeid(*alive)),
                                                callback, alive->gameObject().name())
                                  : fmt::format("{0} of a destroyed component", callback);
  Debug::LogException(fmt::format("{0} (in {1})", ExceptionMessage(exception), where));
}

}  // namespace engine
