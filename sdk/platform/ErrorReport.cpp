#include "sdk/platform/ErrorReport.h"

#include <chrono>
#include <ctime>
#include <exception>
#include <functional>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/platform/Deployment.h"
#include "sdk/platform/DeviceUtils.h"
#include "sdk/platform/GamePlugin.h"
#include "sdk/platform/HttpReport.h"

namespace VexoGames::Net {
namespace {

std::string LocalTimeText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof(text), "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

// The device facts are read once; a bridge that fails gives an empty field rather than no report.
std::string Quietly(const std::function<std::string()>& read) {
  try {
    return read();
  } catch (const std::exception&) {
    return {};
  }
}

bool inHandler = false;

}  // namespace

double ErrorReport::Now() {
  if (wallClock) return wallClock();
  // Elapsed wall time in every mode: the engine's clock is game time, which a headless run races ahead of
  // the wall. Steady, so that setting the date cannot open or close the quiet time.
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ErrorReport::SetWallClockForTests(std::function<double()> clock) {
  wallClock = std::move(clock);
}

void ErrorReport::DoSomething() {
  Init();
  if (!listener) listener = engine::Debug::errorLogReceived().Subscribe(&ErrorReport::CSLogErrorHandler);
  engine::Debug::Log("错误日志汇报系统初始化");
}

void ErrorReport::Init() {
  errDic.emplace();
  userInfo = "APPIdentifier:" + engine::Application::identifier() +
             "\nAppVersion:" + engine::Application::version() +
             "\nUDID:" + engine::SystemInfo::deviceUniqueIdentifier() +
             "\nIDFA:" + Quietly(&Utils::DeviceUtils::getDeviceIdfa) +
             "\nIMEI:" + Quietly(&Utils::GamePlugin::GetIMEI);
}

void ErrorReport::CSLogErrorHandler(const std::string& condition, const std::string& stackTrace,
                                    engine::LogType type) {
  if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
  // Nothing below logs at error level, but a report must never be able to report itself.
  if (inHandler) return;
  const auto config = Config::GameConfigHelper::GetRemoteConfig<Config::IGameConfig>();
  if (!config || !config->shouldOpenErrorReport()) return;
  inHandler = true;
  engine::Guard({engine::LogType::Log, "ErrorReport: "}, [&] { AddError(condition, stackTrace); });
  inHandler = false;
}

void ErrorReport::AddError(const std::string& condition, const std::string& stackTrace) {
  const double now = Now();
  const double elapsed = now - lastPostTime;
  bool known = false;
  if (errDic) {
    known = errDic->contains(condition);
    for (const auto& [key, value] : *errDic) known = known || value == stackTrace;
  }
  lastPostTime = now;
  if (elapsed < messageUpdateSendInterval || known) return;

  const std::string text = userInfo.value_or("") + "\nTime:" + LocalTimeText() +
                           "\nErrorCondition:" + condition + "\nErrorStackTrace" + stackTrace + "\n";
  engine::Debug::Log("错误日志汇报:" + text);
  HttpPost(ReportUrl(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), timeOut);
}

void ErrorReport::HttpPost(const std::string& url, std::span<const std::uint8_t> payload, int timeOut) {
  // Framing, the worker thread and the logging of a failure as information are those of the report client.
  HttpReport::HttpPost(url, payload, timeOut);
}

void ErrorReport::SetReportUrl(std::string url) {
  reportUrl = std::move(url);
}

std::string ErrorReport::ReportUrl() {
  return reportUrl ? *reportUrl : Deployment::Get().errorReportUrl;
}

void ErrorReport::ResetForTests() {
  listener.reset();
  lastPostTime = -1e300;
  wallClock = nullptr;
  reportUrl.reset();
  userInfo.reset();
  errDic.reset();
  messageUpdateSendInterval = 0.1f;
  timeOut = 5000;
}

}  // namespace VexoGames::Net
