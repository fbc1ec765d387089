#include "app/HostStartup.h"

#include <chrono>

#include <fmt/format.h>

#include "app/DeveloperPanel.h"
#include "app/HostBot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/ad/AdManager.h"
#include "sdk/config/records/ConfigManager.h"
#include "sdk/platform/Deployment.h"
#include "sdk/tracking/VexoReYunTracker.h"
#include "sdk/uiframework/StartAgreementPlane.h"

namespace app {
namespace {

using Loader = VexoGames::Config::ConfigManager<HostGameConfig>;

const char* SourceName(HostStartup::ConfigSource source) {
  switch (source) {
    case HostStartup::ConfigSource::Remote:
      return "remote";
    case HostStartup::ConfigSource::ShippedCopy:
      return "shipped copy";
    default:
      return "none";
  }
}

}  // namespace

void from_json(const VexoGames::Config::Json& j, HostGameConfig& c) {
  from_json(j, static_cast<VexoGames::Config::DefaultGameConfig&>(c));
  VexoGames::Config::ReadField(j, "adConfigs", c.adConfigs);
}

std::string HostStartup::ConfigUrl(const HostOptions& options) {
  if (options.configUrl) return *options.configUrl;
  return ConfigUrlTemplateFor(options.reportUrl ? *options.reportUrl
                                                : VexoGames::Net::Deployment::Get().reportServerUrl);
}

std::shared_ptr<const HostGameConfig> HostStartup::config() const {
  if (source_ == ConfigSource::None) return nullptr;
  return Loader::Instance().GetConfig();
}

void HostStartup::Awake() {
  // The consent panel first, as a host shows it before anything else; until a configuration arrives the
  // record's defaults decide whether it shows.
  if (auto* consent = vexo::uiframework::StartAgreementPlane::Instance())
    consent->Show(*Loader::Instance().GetConfig());
  else
    engine::Debug::LogError("SDK host: the consent panel's template is missing");

  const std::string url = ConfigUrl(options_);
  engine::Debug::Log("SDK host: configuration from " + url);
  Loader::Instance().Init(
      *this, url, [this](const HostGameConfig& config) { OnConfigLoaded(config); },
      [] { engine::Debug::LogWarning("SDK host: no configuration yet, the loader tries again"); }, nullptr,
      [this](const HostGameConfig& config) { OnRemoteConfigLoaded(config); });

  if (options_.logTestErrorEvery) StartCoroutine(LogTestErrors(*options_.logTestErrorEvery));
}

void HostStartup::OnConfigLoaded(const HostGameConfig& config) {
  source_ = Loader::Instance().remoteLoaded() ? ConfigSource::Remote : ConfigSource::ShippedCopy;
  engine::Debug::Log(fmt::format("SDK host: configuration variant {0} from the {1}", config.getUserLabel(),
                                 SourceName(source_)));
  if (!adsInitialised_) InitAds();
}

void HostStartup::OnRemoteConfigLoaded(const HostGameConfig& config) {
  source_ = ConfigSource::Remote;
  engine::Debug::Log("SDK host: remote configuration, variant " + config.getUserLabel());
  // A shipped copy taken while the server failed may carry no ad networks; the remote one then starts them.
  if (!adsInitialised_) InitAds();
  // --tracking-url stands for the tracker's default server; a configuration that names its own keeps it.
  // The tracker takes its server from the configuration at its first event, which comes after this.
  VexoReYunTracker& tracker = VexoReYunTracker::Instance();
  const auto& trackIo = config.getTrackIoConfig();
  if (options_.trackingUrl && !tracker.isInit &&
      (!trackIo || trackIo->getVexoReYunTrackerUrl() == TrackIoConfig::kDefaultReYunTrackerUrl)) {
    tracker.isInit = true;
    tracker.InitSeverUrl(*options_.trackingUrl);
  }
}

// Once, with the first configuration chosen that names ad networks: a second InitAd would start a second
// strategy beside the first.
void HostStartup::InitAds() {
  const auto config = Loader::Instance().GetConfig();
  if (!config->adConfigs || config->adConfigs->empty()) {
    engine::Debug::LogWarning("SDK host: the configuration has no \"adConfigs\"; ads stay off");
    return;
  }
  auto* ads = VexoGames::ad::AdManager::Instance();
  if (!ads) return;
  adsInitialised_ = true;
  ads->InitAd(*config->adConfigs, config);
}

void HostStartup::LogTestError() {
  ++testErrors_;
  engine::Debug::LogError(
      fmt::format("Developer test error {0} at {1:.2f} s of game time", testErrors_, engine::Time::time()));
}

engine::Routine HostStartup::LogTestErrors(double every) {
  // The error reporter keeps a quiet time on the wall clock, and a headless run races ahead of the wall: test
  // errors stay 150 ms of wall time apart (half again the quiet time), so that each of them is reported.
  using Wall = std::chrono::steady_clock;
  Wall::time_point last{};
  while (true) {
    co_await engine::WaitForSeconds{every};
    co_await engine::WaitUntil{[&last] { return Wall::now() - last >= std::chrono::milliseconds(150); }};
    last = Wall::now();
    LogTestError();
  }
}

void StartSdkHost(const HostOptions& options, bool bot, bool window, std::uint64_t seed) {
  engine::GameObject& object = engine::GameObject::Create("SdkHost");
  engine::DontDestroyOnLoad(object);
  object.AddComponent<HostStartup>(options);
  if (bot) object.AddComponent<HostBot>(seed);
  if (window) object.AddComponent<DeveloperPanel>();
}

}  // namespace app
