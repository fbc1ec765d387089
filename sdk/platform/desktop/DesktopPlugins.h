#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/native/DesktopBridge.h"

namespace VexoGames::Android {

struct DesktopPluginOptions {
  // The build's meta-data as a phone's manifest carries it. Absent: what the build tooling would write from
  // the application configuration ("VXChannelID" from its channelID), read when asked.
  std::optional<std::map<std::string, std::string, std::less<>>> metaData;
};

// The answers a desktop user expects from the maker's plugin classes and the Android framework calls the
// SDK makes: identifiers from this machine, the locale from the environment, tips as toasts, the web view as
// the system browser, the comment and update prompts as dialogs, the app-update check as AppUpdatePlugin's
// own check of the address. The analytics vendors' plugins stay missing (their callers log what they would
// have sent), and so does anything not named here.
void RegisterDesktopHandlers(const std::shared_ptr<engine::DesktopBridge>& bridge,
                             DesktopPluginOptions options = {});

// For app/ at start-up: makes the desktop bridge, registers the answers above and makes it the process's
// bridge. The bridge is returned for the other layers' desktop handlers.
std::shared_ptr<engine::DesktopBridge> InstallDesktopBridge(engine::DesktopBridgeOptions bridgeOptions = {},
                                                            DesktopPluginOptions options = {});

// What the answers are made of.
// The Android ID of this app on this machine: 16 hexadecimal digits of a hash keyed by the machine's
// identifier, so the machine identifier itself never leaves the process and other apps get other values.
std::string DesktopAndroidId();
// Language and country codes of the user's locale (LC_ALL, LC_MESSAGES, then LANG): "en_GB.UTF-8" is
// {"en", "GB"}; the C locale is {"en", ""}.
struct DesktopLocale {
  std::string language;
  std::string country;
};
DesktopLocale DesktopLocaleFromEnvironment();
std::string DesktopUserAgent();

}  // namespace VexoGames::Android
