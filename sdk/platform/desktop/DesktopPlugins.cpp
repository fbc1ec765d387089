/*
 * Answers, on a Linux desktop, the calls the game makes to Android's Java classes. Handlers are
 * registered on a DesktopBridge under a class and member name; they take their arguments by
 * position and answer from the environment, the engine or fixed values, with an empty NativeValue
 * where there is nothing to give. Tips and dialogs go back through the same bridge, which passes
 * them to the overlay. A new bridge gets its handlers first and becomes the current one
 * afterwards.
 */
#include "sdk/platform/desktop/DesktopPlugins.h"

#include <sys/utsname.h>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Digest.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "sdk/platform/AndroidPlugins.h"
#include "sdk/platform/AppUpdatePlugin.h"
#include "sdk/platform/desktop/DesktopOverlay.h"

namespace VexoGames::Android {
namespace {

using engine::DesktopBridge;
using engine::NativeCall;
using engine::NativeKey;
using engine::NativeObject;
using engine::NativeValue;

// The classes of the objects the framework calls hand out.
constexpr const char* kContentResolverClass = "android.content.ContentResolver";
// Serves both as the value of the TELEPHONY_SERVICE field and as the name getSystemService
// compares with, so the two cannot drift apart.
constexpr const char* kTelephonyService = "phone";
constexpr double kBaselineDpi = 160.0;  // one dp is one pixel at this density

// A missing argument reads as empty text, so handlers using this need no count check of their own.
std::string Arg(const NativeCall& call, std::size_t i) {
  return i < call.args.size() ? call.args[i].AsString() : std::string();
}

// What the build tooling writes into the manifest: the channel of the application configuration.
std::map<std::string, std::string, std::less<>> MetaDataOfAppConfig() {
  std::map<std::string, std::string, std::less<>> metaData;
  const auto text = engine::Resources::LoadText("Configs/AppConfig");
  // A missing or unparsable configuration is no error: the table stays empty and every key then
  // counts as absent.
  if (!text) return metaData;
  const auto config = engine::ParseJsonOrDiscarded(*text);
  if (!config.is_object()) return metaData;
  if (const auto it = config.find("channelID"); it != config.end() && it->is_string() && !it->empty())
    metaData["VXChannelID"] = it->get<std::string>();
  return metaData;
}

// Rounds to the nearest whole number, halves away from zero: 3 at a factor of 1.5 is 4.5 and gives
// 5.
int Scaled(int value, double factor) {
  return static_cast<int>(std::lround(value * factor));
}

// Pixels per dp: 240 dpi gives 1.5. A screen that reports no resolution counts as 1.0, which also
// keeps Px2Dp from dividing by zero.
double Density() {
  const double dpi = engine::Screen::dpi();
  return dpi > 0 ? dpi / kBaselineDpi : 1.0;
}

void RegisterGamePlugin(DesktopBridge& bridge, DesktopPluginOptions options) {
  using P = JavaGamePlugin;
  bridge.RegisterInstance(P::kClass, P::getInstance);
  bridge.RegisterStatic(NativeKey(P::kClass, P::getAndroidMetaData),
                        [metaData = std::move(options.metaData)](const NativeCall& call) -> NativeValue {
                          const std::string key = Arg(call, 0);
                          // A table passed in the options replaces the application configuration
                          // entirely, even when it is empty. Without one the configuration is
                          // loaded again on each call.
                          const auto table = metaData ? *metaData : MetaDataOfAppConfig();
                          const auto it = table.find(key);
                          if (it == table.end()) return {};  // the manifest has no such entry
                          return it->second;
                        });
  bridge.RegisterMethod(NativeKey(P::kClass, P::GetLanguage),
                        [](const NativeCall&) { return DesktopLocaleFromEnvironment().language; });
  bridge.RegisterMethod(NativeKey(P::kClass, P::GetCountry),
                        [](const NativeCall&) { return DesktopLocaleFromEnvironment().country; });
  bridge.RegisterMethod(NativeKey(P::kClass, P::GetOSVersion),
                        [](const NativeCall&) { return engine::SystemInfo::operatingSystem(); });
  // This machine has no location service to ask.
  bridge.RegisterMethod(NativeKey(P::kClass, P::GetLongitudeAndLatitude),
                        [](const NativeCall&) { return std::string(); });
  bridge.RegisterMethod(NativeKey(P::kClass, P::GetUserAgent),
                        [](const NativeCall&) { return DesktopUserAgent(); });
  bridge.RegisterMethod(NativeKey(P::kClass, P::ShowTips), [&bridge](const NativeCall& call) -> NativeValue {
    // The type may be left out; a call with only a text uses 0.
    const int type = call.args.size() > 1 ? call.args[1].AsInt() : 0;
    bridge.ShowToast(Arg(call, 0), type);
    return {};
  });
  bridge.RegisterMethod(NativeKey(P::kClass, P::Dp2Px),
                        [](const NativeCall& call) { return Scaled(call.args.at(0).AsInt(), Density()); });
  // Both directions round, so a round trip need not return the same number: at 120 dpi, 2 dp give
  // 2 px (from 1.5), and those give back 3 dp (from 2.67).
  bridge.RegisterMethod(NativeKey(P::kClass, P::Px2Dp), [](const NativeCall& call) {
    return Scaled(call.args.at(0).AsInt(), 1.0 / Density());
  });
}

void ShowCommentDialog(DesktopBridge& bridge, const std::weak_ptr<DesktopBridge>& weak) {
  const std::string product = engine::Application::productName();
  bridge.ShowDialog({
      .title = product,
      .message = fmt::format("Enjoying {0}? A few words of yours help us make it better.", product),
      .buttons = {"Rate", "Not now"},
      .onChoice =
          [weak](int choice) {
            // Only index 0, Rate, is thanked. Not now, and the -1 that the overlay reports for a
            // dialog it could not draw, end here without effect.
            if (const auto bridge = weak.lock(); bridge && choice == 0) bridge->ShowToast("Thank you!");
          },
  });
}

void ShowUpdateDialog(DesktopBridge& bridge, const std::weak_ptr<DesktopBridge>& weak, bool forceUpdate,
                      std::string title, std::string desc, std::string updateURL) {
  std::vector<std::string> buttons{"Update"};
  // A forced update offers no way to postpone. Update stays at index 0 in both cases, and the
  // callback below relies on that.
  if (!forceUpdate) buttons.emplace_back("Later");
  bridge.ShowDialog({
      .title = title.empty() ? "A new version is available" : std::move(title),
      .message = std::move(desc),
      .buttons = std::move(buttons),
      .onChoice =
          [weak, url = std::move(updateURL)](int choice) {
            const auto bridge = weak.lock();
            // With an empty address the button still closes the dialog, but nothing is opened.
            if (bridge && choice == 0 && !url.empty()) bridge->OpenUrl(url);
          },
  });
}

void RegisterWebViewPlugin(DesktopBridge& bridge, const std::weak_ptr<DesktopBridge>& weak) {
  using P = JavaWebViewPlugin;
  bridge.RegisterInstance(P::kClass, P::getInstance);
  // The page's own title shows in the browser; a refused or failed launch is logged by OpenUrl.
  bridge.RegisterMethod(NativeKey(P::kClass, P::openWebView),
                        [&bridge](const NativeCall& call) -> NativeValue {
                          bridge.OpenUrl(Arg(call, 0));
                          return {};
                        });
  bridge.RegisterMethod(NativeKey(P::kClass, P::ShowComment),
                        [&bridge, weak](const NativeCall&) -> NativeValue {
                          ShowCommentDialog(bridge, weak);
                          return {};
                        });
  bridge.RegisterMethod(NativeKey(P::kClass, P::ShowUpdatePrompt),
                        [&bridge, weak](const NativeCall& call) -> NativeValue {
                          // The arguments are the force flag, title, description and address, in
                          // this order. A call without any counts as not forced.
                          const bool force = !call.args.empty() && call.args[0].AsBool();
                          ShowUpdateDialog(bridge, weak, force, Arg(call, 1), Arg(call, 2), Arg(call, 3));
                          return {};
                        });
}

// No store to ask on a desktop: the check reads the update answer at the address and compares its version
// with the build's, showing the update prompt (a dialog) for a newer one.
void RegisterAppUpdatePlugin(DesktopBridge& bridge) {
  using P = JavaAppUpdatePlugin;
  bridge.RegisterInstance(P::kClass, P::GetInstance);
  bridge.RegisterMethod(NativeKey(P::kClass, P::init), [](const NativeCall&) { return NativeValue(); });
  bridge.RegisterMethod(NativeKey(P::kClass, P::checkUpdate), [](const NativeCall& call) -> NativeValue {
    // The check runs as a coroutine on the update plugin and this call does not wait for it.
    // Without a plugin instance nothing is checked.
    if (auto* updates = AppUpdatePlugin::Instance())
      updates->StartCoroutine(updates->CheckIosUpdate(Arg(call, 0)));
    return {};
  });
}

void RegisterFramework(DesktopBridge& bridge) {
  const std::string activity(DesktopBridge::kActivityClass);
  // No advertising-identifier service on this machine.
  bridge.RegisterMethod(NativeKey(activity, JavaActivity::GetOAID),
                        [](const NativeCall&) { return std::string(); });
  // Made once and captured, so each call hands out the same object. It carries no more than its
  // class name: the getString handler below reads only its second argument, the setting's name,
  // and ignores the resolver Android expects first.
  const auto resolver = std::make_shared<NativeObject>(kContentResolverClass);
  bridge.RegisterMethod(NativeKey(activity, JavaActivity::getContentResolver),
                        [resolver](const NativeCall&) { return resolver; });
  const auto context = std::make_shared<NativeObject>(JavaContext::kClass);
  bridge.RegisterMethod(NativeKey(activity, JavaActivity::getApplicationContext),
                        [context](const NativeCall&) { return context; });

  bridge.RegisterStatic(NativeKey(JavaSettingsSecure::kClass, JavaSettingsSecure::getString),
                        [](const NativeCall& call) -> NativeValue {
                          // ANDROID_ID is the one setting known here; any other name gets an empty
                          // value.
                          if (Arg(call, 1) == JavaSettingsSecure::ANDROID_ID) return DesktopAndroidId();
                          return {};
                        });

  // Telephony is there, without a modem: like a tablet, it has no device id to give.
  bridge.RegisterField(NativeKey(JavaContext::kClass, JavaContext::TELEPHONY_SERVICE), kTelephonyService);
  // A caller reads the service name from the field above, passes it to getSystemService and
  // receives this object; any other name gets an empty value.
  const auto telephony = std::make_shared<NativeObject>(JavaTelephonyManager::kClass);
  bridge.RegisterMethod(NativeKey(JavaContext::kClass, JavaContext::getSystemService),
                        [telephony](const NativeCall& call) -> NativeValue {
                          if (Arg(call, 0) == kTelephonyService) return telephony;
                          return {};
                        });
  bridge.RegisterMethod(NativeKey(JavaTelephonyManager::kClass, JavaTelephonyManager::getDeviceId),
                        [](const NativeCall&) { return NativeValue(); });
}

// Empty text is refused, so an unset language fails the check like a malformed one. The cast
// matters because isalpha is undefined for negative char values, which non-ASCII bytes can be.
bool IsLetters(std::string_view text) {
  if (text.empty()) return false;
  for (const char ch : text)
    if (!std::isalpha(static_cast<unsigned char>(ch))) return false;
  return true;
}

}  // namespace

// Takes the shared pointer, not a plain reference, because the dialog callbacks need a weak
// pointer made from it. A null bridge registers nothing.
void RegisterDesktopHandlers(const std::shared_ptr<engine::DesktopBridge>& bridge,
                             DesktopPluginOptions options) {
  if (!bridge) return;
  // The handlers live inside the bridge, so they may hold it by reference; dialogs may outlive it.
  RegisterGamePlugin(*bridge, std::move(options));
  RegisterWebViewPlugin(*bridge, bridge);
  RegisterAppUpdatePlugin(*bridge);
  RegisterFramework(*bridge);
  // Tips and dialogs are drawn in the window when there is one.
  DesktopOverlay::Attach(*bridge);
}

std::shared_ptr<engine::DesktopBridge> InstallDesktopBridge(engine::DesktopBridgeOptions bridgeOptions,
                                                            DesktopPluginOptions options) {
  auto bridge = std::make_shared<DesktopBridge>(std::move(bridgeOptions));
  RegisterDesktopHandlers(bridge, std::move(options));
  // Set last, so whoever asks for the current bridge finds the handlers already in place.
  engine::NativeBridge::SetCurrent(bridge);
  return bridge;
}

// Derives the id from the machine's and the application's identifiers: the same pair gives the
// same id again, while another application on the same machine gets a different one. Swapping the
// two inputs or taking other bytes of the digest would change the id of every existing
// installation.
std::string DesktopAndroidId() {
  const std::string machine = engine::SystemInfo::deviceUniqueIdentifier();
  const std::string app = engine::Application::identifier();
  const auto digest = engine::digest::HmacSha256(machine, app);
  std::string id;
  // Eight bytes at two zero-padded digits each keep the length at 16: the byte 0x0A is written as
  // 0a, not a.
  for (unsigned int i = 0; i < 8; ++i) id += fmt::format("{:02x}", digest[i]);
  return id;
}

DesktopLocale DesktopLocaleFromEnvironment() {
  std::string_view locale;
  // The usual POSIX precedence: LC_ALL overrides the category, and LANG is the fallback. A
  // variable set to empty text is passed over as if unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // Cuts the character set and modifier: de_AT.UTF-8 becomes de_AT, split below into de and AT.
  // With neither present the whole text stays.
  locale = locale.substr(0, locale.find_first_of(".@"));
  const auto underscore = locale.find('_');
  std::string language(locale.substr(0, underscore));
  std::string country(underscore == std::string_view::npos ? std::string_view()
                                                           : locale.substr(underscore + 1));
  // C has one letter and POSIX five, so the length test turns both away, and the country is
  // dropped along with them.
  if (!IsLetters(language) || language.size() < 2 || language.size() > 3)
    return {"en", ""};  // C, POSIX or nothing set
  // A country that is not all letters is dropped alone and the language stands: es_419 gives es
  // without a country.
  if (!IsLetters(country)) country.clear();
  for (char& ch : language) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (char& ch : country) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return {language, country};
}

std::string DesktopUserAgent() {
  utsname u{};
  // The hardware name, such as x86_64; a failed call leaves the agent text complete with a
  // placeholder word.
  const std::string machine = uname(&u) == 0 ? u.machine : "unknown";
  return fmt::format("Mozilla/5.0 (X11; Linux {0}) {1}/{2}", machine, engine::Application::productName(),
                     engine::Application::version());
}

}  // namespace VexoGames::Android
