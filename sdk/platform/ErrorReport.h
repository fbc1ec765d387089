#pragma once
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace VexoGames::Net {

// Posts error-level log lines to the error server as short plain-text reports, at most one per burst: an
// error is reported only after a quiet time since the previous one. Off unless the remote configuration
// switches it on.
class ErrorReport {
 public:
  static inline float messageUpdateSendInterval = 0.1f;  // seconds
  static inline int timeOut = 5000;                      // milliseconds
  static inline std::optional<std::string> userInfo;
  // Errors skipped by message or stack trace. Nothing is added: the engine's lines carry no stack trace, so a
  // recorded empty trace would silence every later error.
  static inline std::optional<std::map<std::string, std::string>> errDic;

  // Start-up hook (after the first scene): Init, then listen to the engine's log.
  static void DoSomething();
  static void Init();
  static void CSLogErrorHandler(const std::string& condition, const std::string& stackTrace,
                                engine::LogType type);
  static void AddError(const std::string& condition, const std::string& stackTrace);
  static void HttpPost(const std::string& url, std::span<const std::uint8_t> payload, int timeOut);

  // Where reports go: the deployment's error server unless set here (the host's start-up code sets it).
  static void SetReportUrl(std::string url);
  static std::string ReportUrl();

  // Drops the listener and the state of a run (tests).
  static void ResetForTests();
  // Seconds of a clock the test drives in place of the wall (until ResetForTests).
  static void SetWallClockForTests(std::function<double()> clock);

 private:
  static double Now();
  static inline double lastPostTime = -1e300;  // wall seconds
  static inline std::function<double()> wallClock;
  static inline std::optional<std::string> reportUrl;
  static inline std::optional<engine::Subscription> listener;
};

}  // namespace VexoGames::Net
