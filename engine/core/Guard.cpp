/*
 * Turns a caught exception into text and sends it, behind the caller's prefix, to the Debug call
 * that matches the line's type.
 */
#include "engine/core/Guard.h"

namespace engine {

std::string ExceptionMessage(std::exception_ptr exception, std::string_view unknown) {
  try {
    // A null pointer skips the rethrow and so ends in `unknown` too.
    if (exception) std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return std::string(unknown);
}

void LogFailure(const FailureLine& line, std::exception_ptr exception) {
  const std::string text = std::string(line.prefix) + ExceptionMessage(exception, line.unknown);
  switch (line.type) {
    case LogType::Log:
      Debug::Log(text);
      break;
    case LogType::Warning:
      Debug::LogWarning(text);
      break;
    case LogType::Error:
      Debug::LogError(text);
      break;
    case LogType::Exception:
      Debug::LogException(text);
      break;
  }
}

}  // namespace engine
