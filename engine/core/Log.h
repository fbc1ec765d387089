#pragma once
#include <exception>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Event.h"

namespace engine {

enum class LogType { Log, Warning, Error, Exception };
enum class LogLevel { Info, Warning, Error };

// The engine log: terminal output filtered by level, and an event raised on the main thread for every line.
class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(const std::exception& e);
  static void LogException(std::exception_ptr e);
  // An exception already turned into its line (with where it came from).
  static void LogException(std::string_view message);

  template <class... A>
  static void LogFormat(fmt::format_string<A...> f, A&&... args) {
    Log(fmt::format(f, std::forward<A>(args)...));
  }

  // Lines below this level are not written to the terminal (the event still sees every line).
  static void SetLevel(LogLevel level);
  static LogLevel Level();
  static void SetTerminalOutput(bool on);

  // Raised on the main thread with (message, stack trace, type).
  static Event<const std::string&, const std::string&, LogType>& logMessageReceived();
  // The same for error and exception lines only: a listener here does not make information lines wanted.
  static Event<const std::string&, const std::string&, LogType>& errorLogReceived();
  // Whether an information line reaches anyone: the terminal at its level, or a listener of every line.
  // Lines that are costly to build (a JSON text only for the log) are built only then.
  static bool TakesInfo();

  // Lines logged on other threads wait here until the main thread delivers them (once per frame).
  static void DeliverPending();
  static void MarkMainThread();
  static bool IsMainThread();
};

}  // namespace engine
