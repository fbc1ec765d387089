/*
 * Sends each log line down two paths: straight to stderr from the calling thread, if the level and
 * the terminal switch allow it, and to the event listeners. On the main thread listeners are
 * called at once; from other threads the line is queued until DeliverPending. All state sits in
 * one object, with atomics for the settings and separate mutexes for the queue and the terminal.
 */
#include "engine/core/Log.h"

#include "engine/core/Guard.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {
namespace {

struct Line {
  std::string message;
  LogType type;
};

struct LogState {
  std::atomic<LogLevel> level{LogLevel::Info};
  std::atomic<bool> terminal{true};
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};  // each new engine marks it
  std::mutex pendingMutex;
  std::deque<Line> pending;
  Event<const std::string&, const std::string&, LogType> event;
  Event<const std::string&, const std::string&, LogType> errorEvent;
  std::mutex writeMutex;
};

// Built on first use; until MarkMainThread is called, the thread that got here first counts as the
// main one.
LogState& state() {
  static LogState s;
  return s;
}

// Exceptions rank as errors, so they pass every terminal level and also reach the error listeners.
LogLevel levelOf(LogType type) {
  switch (type) {
    case LogType::Log:
      return LogLevel::Info;
    case LogType::Warning:
      return LogLevel::Warning;
    default:
      return LogLevel::Error;
  }
}

void writeTerminal(const std::string& message, LogType type) {
  auto& s = state();
  if (!s.terminal || levelOf(type) < s.level.load()) return;
  // Indexed by LogType, so the order must follow that enum: Warning is 1 and picks "[warning] ".
  static const char* const prefix[] = {"[info] ", "[warning] ", "[error] ", "[exception] "};
  std::lock_guard lock(s.writeMutex);
  std::fprintf(stderr, "%s%s\n", prefix[static_cast<int>(type)], message.c_str());
}

void deliver(const std::string& message, LogType type) {
  auto& s = state();
  // The terminal level is not consulted here, and the stack trace passed on is an empty string.
  s.event.Invoke(message, std::string(), type);
  if (levelOf(type) == LogLevel::Error) s.errorEvent.Invoke(message, std::string(), type);
}

void emit(std::string message, LogType type) {
  auto& s = state();
  writeTerminal(message, type);
  // A main-thread line can overtake lines from other threads that are still queued.
  if (std::this_thread::get_id() == s.mainThread.load()) {
    deliver(message, type);
  } else {
    std::lock_guard lock(s.pendingMutex);
    s.pending.push_back({std::move(message), type});
  }
}

}  // namespace

void Debug::Log(std::string_view message) {
  emit(std::string(message), LogType::Log);
}
void Debug::LogWarning(std::string_view message) {
  emit(std::string(message), LogType::Warning);
}
void Debug::LogError(std::string_view message) {
  emit(std::string(message), LogType::Error);
}
void Debug::LogException(const std::exception& e) {
  emit(e.what(), LogType::Exception);
}
void Debug::LogException(std::string_view message) {
  emit(std::string(message), LogType::Exception);
}
void Debug::LogException(std::exception_ptr e) {
  emit(ExceptionMessage(e), LogType::Exception);
}

void Debug::SetLevel(LogLevel level) {
  state().level = level;
}
LogLevel Debug::Level() {
  return state().level;
}
void Debug::SetTerminalOutput(bool on) {
  state().terminal = on;
}

Event<const std::string&, const std::string&, LogType>& Debug::logMessageReceived() {
  return state().event;
}
Event<const std::string&, const std::string&, LogType>& Debug::errorLogReceived() {
  return state().errorEvent;
}

bool Debug::TakesInfo() {
  auto& s = state();
  if (s.terminal && s.level.load() == LogLevel::Info) return true;
  // Off the main thread a line waits for the listeners of its delivery, which may not be there yet.
  return !IsMainThread() || !s.event.Empty();
}

void Debug::DeliverPending() {
  auto& s = state();
  std::deque<Line> lines;
  {
    // Only the swap needs the lock. Listeners run after it is released, so other threads can keep
    // logging meanwhile; what they add waits for the next call.
    std::lock_guard lock(s.pendingMutex);
    lines.swap(s.pending);
  }
  for (auto& line : lines) deliver(line.message, line.type);
}

void Debug::MarkMainThread() {
  state().mainThread = std::this_thread::get_id();
}
bool Debug::IsMainThread() {
  return std::this_thread::get_id() == state().mainThread.load();
}

}  // namespace engine
