/*
 * Restores the process-wide state that one test could pass on to the next. The language variables
 * are copied while the program's statics are initialised, before a test body can change them, and
 * each reset writes that copy back. A reset takes the SDK first, then the engine, and empties the
 * log listener lists last. It can be repeated, as it sets fixed values and does not undo recorded
 * changes. A new static in the engine or the SDK needs its own line here, or it leaks between
 * tests.
 */
#include "tests/support/ProcessState.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/StartupHooks.h"
#include "engine/input/Haptics.h"
#include "engine/input/Input.h"
#include "engine/native/NativeBridge.h"
#include "engine/render/Light.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/ad/AdClock.h"
#include "sdk/ad/RewardAdCloseHandler.h"
#include "sdk/config/core/SdkServices.h"
#include "sdk/config/records/AppConfig.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/config/texts/Lang.h"
#include "sdk/platform/ErrorReport.h"
#include "sdk/platform/desktop/DesktopOverlay.h"
#include "sdk/tracking/UmengDataTracker.h"
#include "sdk/tracking/VexoDataTracker.h"
#include "sdk/tracking/VexoReYunTracker.h"
#include "sdk/uiframework/GameUIManager.h"
#include "sdk/uiframework/LangText.h"

namespace testing_support {
namespace {

// The variables the device's language is read from, as the test process found them.
std::vector<std::pair<const char*, std::optional<std::string>>> LanguageVariables() {
  // The values are copied into strings because the pointer getenv returns may stop being valid
  // once setenv changes the variable. The names are literals and can stay as pointers.
  std::vector<std::pair<const char*, std::optional<std::string>>> found;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable that was not set is kept apart from one set to an empty value, so that the reset
    // can unset the first and write back the second.
    found.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  return found;
}
// Filled during static initialisation, so it holds the environment the process was started with.
const auto kStartLanguage = LanguageVariables();

void ResetEngine() {
  engine::Application::ResetQuitForTests();
  engine::Application::SetSystemLanguage("");
  // The 1 makes setenv overwrite what a test has set; variables absent at the start are removed
  // again.
  for (const auto& [name, value] : kStartLanguage)
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  engine::Application::SetFocused(true);
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // Fixed values from here on: a test that relies on another size, focus or reachability has to
  // set it after the reset.
  engine::Screen::SetSize(1280, 720);
  engine::Input::Reset();
  engine::Haptics::SetVibrator({});
  engine::Audio::Close();
  engine::RenderSettings::Reset();
  engine::StartupHooks::ResetForTests();
  engine::PlayerPrefs::Close();
  engine::NativeBridge::SetCurrent(nullptr);  // the next use makes a fresh desktop bridge
  engine::Debug::SetLevel(engine::LogLevel::Info);
  // Log level and terminal output are put back too, so a test that silenced the log does not hide
  // the messages of later ones.
  engine::Debug::SetTerminalOutput(true);
}

void ResetSdk() {
  VexoGames::Config::SdkServices::Reset();
  VexoGames::BuildTools::Config::AppConfig::ResetForTests();
  VexoGames::Config::GameConfigHelper::ResetForTests();
  VexoGames::i18n::Lang::Depose();
  VexoGames::i18n::LangText::ResetDefaultFontForTests();
  VexoGames::Net::ErrorReport::ResetForTests();
  VexoGames::Android::DesktopOverlay::SetDrawWithoutWindow(false);
  VexoDataTracker::ResetForTests();
  VexoReYunTracker::Depose();
  // The user information is a public static that tests can write directly, so it is emptied by its
  // own call next to Depose.
  VexoReYunTracker::allUserInfo.clear();
  // Lets go of the plug-in object a test may have put in place.
  VexoGames::Tracking::UmengDataTracker::UmengPluginClass.reset();
  RewardAdCloseHandler::ResetForTests();
  VexoGames::ad::AdClock::SetForTests({});
  vexo::uiframework::GameUIManager::ResetForTests();
}

}  // namespace

// The order matters at the end: the listener lists are emptied only after both resets, so
// listeners added by either do not stay behind.
void ResetProcessState() {
  ResetSdk();
  ResetEngine();
  // After the error reporter has let go of its own listener: a listener a test left is gone too.
  engine::Debug::logMessageReceived().Clear();
  // Two separate lists, one for all messages received and one for errors; clearing one leaves the
  // other.
  engine::Debug::errorLogReceived().Clear();
}

}  // namespace testing_support
