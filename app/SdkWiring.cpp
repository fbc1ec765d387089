#include "app/SdkWiring.h"

#include <mutex>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/native/DesktopBridge.h"
#include "engine/native/NativeMessages.h"
#include "sdk/ad/AdManager.h"
#include "sdk/ad/AdStartup.h"
#include "sdk/platform/ErrorReport.h"
#include "sdk/platform/PlatformStartup.h"
#include "sdk/platform/desktop/DesktopPlugins.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/VexoDataTracker.h"
#include "sdk/tracking/VexoReYunTracker.h"
#include "sdk/uiframework/FrameworkTemplates.h"

namespace app {
namespace {

std::shared_ptr<engine::DesktopBridge>& bridgeSlot() {
  static std::shared_ptr<engine::DesktopBridge> bridge;
  return bridge;
}

}  // namespace

void WireSdk(engine::Engine& engine) {
  // Hooks and templates are process-wide and each phase runs once; a second session reuses them.
  static std::once_flag registered;
  std::call_once(registered, [] {
    VexoGames::Utils::RegisterStartupHooks();
    VexoGames::Tracking::RegisterStartupHooks();
    VexoGames::ad::RegisterStartupHooks();
    vexo::uiframework::RegisterFrameworkTemplates();

    // The plugin classes' desktop answers (the web view as the system browser among them), then the ad
    // layer's foreground notifications on the same bridge.
    auto bridge = VexoGames::Android::InstallDesktopBridge();
    VexoGames::ad::RegisterDesktopHandlers(bridge);
    bridgeSlot() = std::move(bridge);

    // The music waits while a full-screen ad plays its own sound.
    engine::Audio::AddMusicHold([] { return VexoGames::ad::AdManager::IsShowingFullScreenAd(); });
  });
  if (!engine.GetModule<engine::NativeMessageModule>()) engine.AddModule<engine::NativeMessageModule>();
}

std::shared_ptr<engine::DesktopBridge> DesktopBridgeInUse() {
  return bridgeSlot();
}

void AfterStartupHooks(const Options& options) {
  if (options.logLevelGiven) engine::Debug::SetLevel(options.logLevel);
  const HostOptions& host = options.host;
  if (host.errorUrl) VexoGames::Net::ErrorReport::SetReportUrl(*host.errorUrl);
  if (host.reportUrl) {
    if (VexoDataTracker* tracker = VexoDataTracker::Instance()) tracker->InitSeverUrl(*host.reportUrl);
  }
  if (host.trackingUrl) VexoReYunTracker::Instance().InitSeverUrl(*host.trackingUrl);
}

}  // namespace app
