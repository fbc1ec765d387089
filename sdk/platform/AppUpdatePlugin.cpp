/*
 * Starts update checks by one of two routes. Init and CheckUpdate pass the work to the Android
 * plugin object taken in the constructor. CheckIosUpdate does the check itself: it downloads the
 * answer, parses it, compares versions and asks GamePlugin to show the prompt. Any failure on that
 * second route is logged and ends it without a prompt.
 */
#include "sdk/platform/AppUpdatePlugin.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/TextTemplate.h"
#include "engine/net/WebRequest.h"
#include "sdk/config/core/GameUtils.h"
#include "sdk/config/records/IosUpdateConfig.h"
#include "sdk/config/records/RecordJson.h"
#include "sdk/platform/AndroidPlugins.h"
#include "sdk/platform/GamePlugin.h"

using VexoGames::Android::JavaAppUpdatePlugin;
using VexoGames::Utils::GameUtils;

AppUpdatePlugin::AppUpdatePlugin() {
  // Guard logs a failed lookup instead of letting it escape, so the component can still be made,
  // with _javaPlugin left null.
  engine::Guard({engine::LogType::Error, "AppUpdatePlugin: no plugin: "}, [&] {
    _javaPlugin = engine::NativeBridge::Current().GetInstance(JavaAppUpdatePlugin::kClass,
                                                              JavaAppUpdatePlugin::GetInstance);
  });
}

void AppUpdatePlugin::Init(bool isGooglePlay) {
  auto& bridge = engine::NativeBridge::Current();
  bridge.Call(_javaPlugin, JavaAppUpdatePlugin::init, bridge.CurrentActivity(), isGooglePlay);
}

void AppUpdatePlugin::CheckUpdate(const std::string& updateUrl) {
  const std::string url = engine::FillTemplate(updateUrl, {std::to_string(GameUtils::CurrentTimeMillis())});
  engine::NativeBridge::Current().Call(_javaPlugin, JavaAppUpdatePlugin::checkUpdate, url);
}

// The address is taken by value because a coroutine's frame keeps its own copy; a reference could
// dangle once the caller goes on during co_await.
engine::Routine AppUpdatePlugin::CheckIosUpdate(std::string updateUrl) {
  engine::Debug::Log("update url:" + updateUrl);
  auto request = engine::WebRequest::Get(updateUrl);
  co_await request->Send();
  if (request->result() != engine::WebResult::Success) {
    // A failed request with no error text is reported by its status, for example "fetch update url
    // fail:HTTP 404".
    engine::Debug::LogError("fetch update url fail:" + (request->error().empty()
                                                            ? fmt::format("HTTP {0}", request->responseCode())
                                                            : request->error()));
    // An error page is no update answer, whatever its body says.
    co_await engine::NextFrame{};
    co_return;
  }
  const auto parsed = VexoGames::Config::ParseRecord<IosUpdateConfig>(request->text());
  if (!parsed) {
    engine::Debug::LogWarning("update answer unreadable: " + parsed.error);
    co_return;
  }
  const IosUpdateConfig& config = *parsed.record;
  // The server's switch comes before the version test, so with updateOn false even a newer version
  // shows nothing.
  if (!config.updateOn) co_return;
  const std::string version = engine::Application::version();
  try {
    // Only a result of 1 goes on to the prompt; any other ends the check quietly. The comparison
    // may throw on the server's version text, and the catch keeps that from leaving the coroutine.
    if (GameUtils::compareVersion(config.newVersion, version) != 1) co_return;
  } catch (const std::exception& e) {
    engine::Debug::LogWarning("update answer unreadable: " + std::string(e.what()));
    co_return;
  }
  engine::Debug::Log("found update: oldVersion:" + version + ", newVersion:" + config.newVersion);
  VexoGames::Utils::GamePlugin::showUpdatePrompt(config.forceUpdate, config.updateTitle, config.updateDesc,
                                                 config.updateURL);
}
