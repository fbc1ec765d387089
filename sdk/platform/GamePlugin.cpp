/*
 * Turns each operation into a call on the native bridge, aimed at the game plugin, the web view
 * plugin, the current activity or a Java class. Identifier reads pass through one guarded helper
 * and locale reads through another, which differ in the log level of a failure. The remaining
 * plugin calls let exceptions out. Clipboard and screen size come straight from the engine and
 * need no bridge.
 */
#include "sdk/platform/GamePlugin.h"

#include <exception>
#include <functional>

#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/native/NativeBridge.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/config/records/IGameConfig.h"
#include "sdk/platform/AndroidPlugins.h"
#include "sdk/platform/DeviceUtils.h"

namespace VexoGames::Utils {
namespace {

using Android::JavaActivity;
using Android::JavaContext;
using Android::JavaGamePlugin;
using Android::JavaTelephonyManager;
using Android::JavaWebViewPlugin;
using engine::Debug;
using engine::NativeBridge;
using engine::NativeObjectPtr;

NativeBridge& bridge() {
  return NativeBridge::Current();
}

// Looked up again for each call, so no Java reference is held here that could outlive its plugin.
NativeObjectPtr gamePlugin() {
  return bridge().GetInstance(JavaGamePlugin::kClass, JavaGamePlugin::getInstance);
}

NativeObjectPtr webViewPlugin() {
  return bridge().GetInstance(JavaWebViewPlugin::kClass, JavaWebViewPlugin::getInstance);
}

// One text from the game plugin's instance.
std::string pluginText(const char* method) {
  return bridge().Call<std::string>(gamePlugin(), method);
}

// Identifiers: the value is logged; a failure is an error (it reaches the error reporter) and gives "".
std::string identifier(const char* what, const std::function<std::string()>& read) {
  // The read runs inside the guard, so an exception from any bridge step in it ends as one log
  // line starting with the given name and an empty result. An empty result therefore does not tell
  // a failed read from an empty value.
  return engine::GuardOr({}, {engine::LogType::Error, std::string(what) + " Error: "}, [&] {
    std::string value = read();
    Debug::Log(value);
    return value;
  });
}

// Locale facts: logged as "<label>===" + value; a failure is only information.
std::string localeFact(const char* method, const char* label, std::string fallback = {}) {
  // The method name is both the Java method to call and the start of the failure line, while the
  // label appears only on success. On failure the caller gets the fallback, which is empty unless
  // one is passed.
  return engine::GuardOr(fallback, {engine::LogType::Log, std::string(method) + " Error: "}, [&] {
    std::string value = pluginText(method);
    Debug::Log(std::string(label) + "===" + value);
    return value;
  });
}

}  // namespace

std::string GamePlugin::GetAndroidID() {
  // The advertising identifier on Android is this very read, without the log.
  return identifier("GetAndroidID", &DeviceUtils::getDeviceIdfa);
}

std::string GamePlugin::GetIMEI() {
  // Four bridge steps build on each other: application context, service name, telephony service,
  // device id. A failure in any of them skips the rest and gives empty text. ErrorReport::Init
  // also calls this, so it has to stay free of exceptions towards the caller.
  return identifier("GetIMEI", [] {
    NativeBridge& b = bridge();
    const NativeObjectPtr context = getApplicationContext();
    const std::string service = b.GetStatic<std::string>(JavaContext::kClass, JavaContext::TELEPHONY_SERVICE);
    const NativeObjectPtr telephony =
        b.Call<NativeObjectPtr>(context, JavaContext::getSystemService, service);
    return b.Call<std::string>(telephony, JavaTelephonyManager::getDeviceId);
  });
}

std::string GamePlugin::GetOAID() {
  return identifier("GetOAID", [] {
    NativeBridge& b = bridge();
    return b.Call<std::string>(b.CurrentActivity(), JavaActivity::GetOAID);
  });
}

std::string GamePlugin::GetLanguage() {
  return localeFact(JavaGamePlugin::GetLanguage, "language");
}

std::string GamePlugin::GetOSVersion() {
  // The fallback is an argument, so the engine is asked for its description on every call, even
  // when the plugin answers.
  return localeFact(JavaGamePlugin::GetOSVersion, "OSVersion", engine::SystemInfo::operatingSystem());
}

std::string GamePlugin::GetCountry() {
  return localeFact(JavaGamePlugin::GetCountry, "Country");
}

std::string GamePlugin::GetLongitudeAndLatitude() {
  return localeFact(JavaGamePlugin::GetLongitudeAndLatitude, "GetLongitudeAndLatitude");
}

std::string GamePlugin::GetUserAgent() {
  return localeFact(JavaGamePlugin::GetUserAgent, "GetUserAgent");
}

std::string GamePlugin::getAndroidMetaData(const std::string& key) {
  // Guarded like the identifiers, but the value is not logged. The call is static, so it needs no
  // plugin instance.
  return engine::GuardOr({}, {engine::LogType::Error, "getAndroidMetaData Error: "}, [&] {
    return bridge().CallStatic<std::string>(JavaGamePlugin::kClass, JavaGamePlugin::getAndroidMetaData, key);
  });
}

void GamePlugin::ShowTips(const std::string& s, int type, bool isDebug) {
  // A debug tip skips the configuration lookup altogether. Other tips are dropped silently when
  // there is no remote configuration yet or its switch is off.
  if (!isDebug) {
    const auto config = Config::GameConfigHelper::GetRemoteConfig<Config::IGameConfig>();
    if (!config || !config->shouldOpenNativeTips()) return;
  }
  bridge().Call(gamePlugin(), JavaGamePlugin::ShowTips, s, type);
}

int GamePlugin::Dp2Px(int dp) {
  return bridge().Call<int>(gamePlugin(), JavaGamePlugin::Dp2Px, dp);
}

int GamePlugin::Px2Dp(int px) {
  return bridge().Call<int>(gamePlugin(), JavaGamePlugin::Px2Dp, px);
}

void GamePlugin::openWebView(const std::string& url, const std::string& title) {
  bridge().Call(webViewPlugin(), JavaWebViewPlugin::openWebView, url, title);
}

void GamePlugin::showCommentPrompt() {
  bridge().Call(webViewPlugin(), JavaWebViewPlugin::ShowComment);
}

void GamePlugin::showUpdatePrompt(bool forceUpdate, const std::string& title, const std::string& desc,
                                  const std::string& updateURL) {
  // Fetched outside the try, so a failure to get the plugin itself reaches the caller and is not
  // mistaken for a plugin without the update prompt.
  const NativeObjectPtr plugin = webViewPlugin();
  try {
    bridge().Call(plugin, JavaWebViewPlugin::ShowUpdatePrompt, forceUpdate, title, desc, updateURL);
  } catch (const engine::NativeCallError& e) {
    // Plugins built before the update prompt only know the comment prompt.
    if (e.kind() != engine::NativeErrorKind::MissingMethod) throw;
    // Only a missing method leads here; other bridge errors were rethrown above. The title,
    // description and address are lost on this path, and so is forceUpdate. A failure of this
    // second call goes to the caller.
    bridge().Call(plugin, JavaWebViewPlugin::ShowComment);
  }
}

engine::NativeObjectPtr GamePlugin::getApplicationContext() {
  NativeBridge& b = bridge();
  // The bridge is asked for the current activity on each call, so the context follows whichever
  // activity is current.
  return b.Call<NativeObjectPtr>(b.CurrentActivity(), JavaActivity::getApplicationContext);
}

std::string GamePlugin::GetSystemCopy() {
  return engine::Clipboard::Get();
}

float GamePlugin::screenBoundsWidth() {
  return static_cast<float>(engine::Screen::width());
}

float GamePlugin::screenBoundsHeight() {
  return static_cast<float>(engine::Screen::height());
}

}  // namespace VexoGames::Utils
