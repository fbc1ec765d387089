// minimal_host: the SDK in a host with no game. It starts the engine headless, loads the remote game
// configuration, tracks events through the report tracker, shows a simulated rewarded video and reports an
// error, against a development server (ballmerge-devserver), then prints one JSON line and quits.
//
//   minimal_host --server http://127.0.0.1:8080/ [--data-dir DIR] [--seconds LIMIT]
//
// The code between two "// [name]" lines is quoted in docs/sdk.md, the host developer's guide.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StartupHooks.h"
#include "engine/native/NativeMessages.h"
#include "engine/routines/Routine.h"
#include "sdk/ad/AdManager.h"
#include "sdk/ad/AdStartup.h"
#include "sdk/config/records/ConfigManager.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/platform/ErrorReport.h"
#include "sdk/platform/PlatformStartup.h"
#include "sdk/platform/desktop/DesktopPlugins.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/VexoDataTracker.h"
#include "sdk/uiframework/FrameworkTemplates.h"
#include "sdk/uiframework/StartAgreementPlane.h"

namespace {

// [config-record]
// The host's configuration record: the SDK's fields, plus the ad networks each variant names.
struct HostConfig : VexoGames::Config::DefaultGameConfig {
  std::optional<std::vector<VexoGames::Config::AdConfig>> adConfigs;
};
void from_json(const VexoGames::Config::Json& j, HostConfig& c) {
  from_json(j, static_cast<VexoGames::Config::DefaultGameConfig&>(c));
  VexoGames::Config::ReadField(j, "adConfigs", c.adConfigs);
}
using Loader = VexoGames::Config::ConfigManager<HostConfig>;
// [config-record]

// The host's start-up code, on a scene object that lives for the process.
class MinimalHost : public engine::Component {
 public:
  explicit MinimalHost(std::string server) : server_(std::move(server)) {}

  void Awake() override {
    ShowConsent();
    LoadConfig();
  }

  // [consent]
  // The consent panel first, as a host shows it before anything else; until a configuration arrives the
  // record's defaults decide whether it shows.
  void ShowConsent() {
    if (auto* consent = vexo::uiframework::StartAgreementPlane::Instance())
      consent->Show(*Loader::Instance().GetConfig());
  }
  // [consent]

  // [config-load]
  void LoadConfig() {
    // {0} is the app version, {1} the time in milliseconds; a failed fetch is retried, and the shipped copy
    // (Configs/GameConfig) stands in meanwhile.
    Loader::Instance().Init(
        *this, server_ + "config?version={0}&time={1}",
        [](const HostConfig& config) { engine::Debug::Log("host: configuration " + config.getUserLabel()); },
        [] { engine::Debug::LogWarning("host: no configuration yet; the loader tries again"); }, nullptr,
        [this](const HostConfig& config) { OnRemoteConfig(config); });
  }
  // [config-load]

  // The ad has ended and the events are tracked.
  bool done() const { return outcomes_ > 0 && eventsTracked_ > 0; }
  int outcomes() const { return outcomes_; }
  const std::string& outcome() const { return outcome_; }
  bool rewarded() const { return rewarded_; }
  int eventsTracked() const { return eventsTracked_; }

 private:
  void OnRemoteConfig(const HostConfig& config) {
    if (started_) return;  // the loader calls again on every later fetch
    started_ = true;
    StartCoroutine(LogInAndTrack());
    // [error-report]
    // Every error-level line of the log goes to the error server once the configuration switches the
    // reporter on; a burst of errors gives one report.
    engine::Debug::LogError("host: a test error for the error reporter");
    // [error-report]
    InitAds(config);
  }

  // [track]
  // The report tracker switches itself on from the remote configuration, just after the host hears of it;
  // events it is given before then reach only the other trackers.
  engine::Routine LogInAndTrack() {
    while (!VexoDataTracker::IsTrackInit) co_await engine::WaitForSeconds{0.1};
    auto* tracking = VexoGames::Tracking::DataTrackingManager::Instance();
    tracking->login();
    // Events tracked before the login answer are queued (and stored) and go in the first batch after it.
    for (int n = 1; n <= 3; ++n) {
      VexoGames::Utils::StringMap parameters{{"n", std::to_string(n)}, {"where", "minimal_host"}};
      tracking->trackEvent("Host_Event", &parameters, nullptr);
      ++eventsTracked_;
    }
  }
  // [track]

  // [ads]
  void InitAds(const HostConfig& config) {
    if (!config.adConfigs || config.adConfigs->empty()) {
      engine::Debug::LogWarning("host: the configuration names no ad networks");
      outcome_ = "no ad networks";
      ++outcomes_;
      return;
    }
    VexoGames::ad::AdManager::Instance()->InitAd(*config.adConfigs, Loader::Instance().GetConfig());
    StartCoroutine(ShowRewardedVideoWhenReady());
  }

  engine::Routine ShowRewardedVideoWhenReady() {
    VexoGames::ad::AdManager* ads = VexoGames::ad::AdManager::Instance();
    while (!ads->canShowRewardAd(false)) co_await engine::WaitForSeconds{0.25};
    // One show ends in exactly one outcome: closed or dismissed (after at most one reward), or failed.
    auto listener = std::make_shared<VexoGames::ad::AdShowListener>();
    listener->onCompleteListener += [this](const std::string&) { rewarded_ = true; };
    listener->onCloseListener += [this](const std::string&, const auto&) { End("closed"); };
    listener->onDissmissListener += [this](const std::string&) { End("dismissed"); };
    listener->onErrorListener +=
        [this](const std::string&, const std::string& message) { End("failed: " + message); };
    ads->ShowRewardBasedVideoWithKey(listener, "minimal_host");
  }
  // [ads]

  void End(std::string outcome) {
    outcome_ = std::move(outcome);
    ++outcomes_;
  }

  std::string server_;
  bool started_ = false;
  int eventsTracked_ = 0;
  int outcomes_ = 0;
  std::string outcome_;
  bool rewarded_ = false;
};

// [wire]
// Once per process, before the start-up hooks run: each layer's hooks, the window framework's templates, and
// the desktop stand-ins of the phone's plugin classes on the native bridge.
void WireSdk(engine::Engine& engine) {
  VexoGames::Utils::RegisterStartupHooks();
  VexoGames::Tracking::RegisterStartupHooks();
  VexoGames::ad::RegisterStartupHooks();
  vexo::uiframework::RegisterFrameworkTemplates();
  auto bridge = VexoGames::Android::InstallDesktopBridge();
  VexoGames::ad::RegisterDesktopHandlers(bridge);
  engine.AddModule<engine::NativeMessageModule>();
}
// [wire]

bool QueueDrained() {
  EventBatchQueue* queue = VexoDataTracker::Queue();
  return VexoDataTracker::loginSuccess && queue && queue->QueuedEvents() == 0 && !queue->HasPending();
}

struct Arguments {
  std::string server;
  std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "minimal_host";
  double seconds = 60;
};

std::optional<Arguments> Parse(int argc, char** argv) {
  Arguments a;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (flag == "--server")
      a.server = argv[i + 1];
    else if (flag == "--data-dir")
      a.dataDir = argv[i + 1];
    else if (flag == "--seconds")
      a.seconds = std::stod(argv[i + 1]);
    else
      return std::nullopt;
  }
  if (argc % 2 == 0 || a.server.empty()) return std::nullopt;
  if (a.server.back() != '/') a.server += '/';
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = Parse(argc, argv);
  if (!args) {
    std::fprintf(stderr, "usage: minimal_host --server URL [--data-dir DIR] [--seconds LIMIT]\n");
    return 2;
  }
  // [start]
  engine::Application::SetPersistentDataPath(args->dataDir);
  engine::Resources::SetAssetsDirectory(MINIMAL_HOST_ASSETS);
  engine::EngineOptions options;
  options.clock = std::make_unique<engine::SteadyClock>();  // the ad network's timers run in real time
  engine::Engine engine(std::move(options));
  WireSdk(engine);
  engine.RegisterScene("Host", [] {});
  engine::StartupHooks::Run(engine::StartupPhase::BeforeSceneLoad);
  engine.LoadScene("Host");
  engine::StartupHooks::Run(engine::StartupPhase::AfterSceneLoad);

  // The servers, in place of the shipped Configs/Deployment.json's.
  VexoGames::Net::ErrorReport::SetReportUrl(args->server + "MusicError");
  if (VexoDataTracker* tracker = VexoDataTracker::Instance()) tracker->InitSeverUrl(args->server);

  engine::GameObject& object = engine::GameObject::Create("MinimalHost");
  engine::DontDestroyOnLoad(object);
  const MinimalHost& host = object.AddComponent<MinimalHost>(args->server);
  // [start]

  // [loop]
  // The frame loop at about 60 frames a second until the host is done; then it goes to the background,
  // which sends what the report tracker holds, and waits until the server has taken it.
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(args->seconds);
  auto last = Clock::now();
  bool backgrounded = false;
  while (Clock::now() < deadline && !(backgrounded && QueueDrained())) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    const auto now = Clock::now();
    engine.Step(std::chrono::duration<double>(now - last).count());
    last = now;
    if (host.done() && !backgrounded) {
      engine.SetFocus(false);
      backgrounded = true;
    }
  }
  // [loop]

  std::printf(
      "{\"loggedIn\":%s,\"eventsTracked\":%d,\"queueDrained\":%s,\"adOutcomes\":%d,\"adOutcome\":\"%s\","
      "\"rewarded\":%s}\n",
      VexoDataTracker::loginSuccess ? "true" : "false", host.eventsTracked(),
      QueueDrained() ? "true" : "false", host.outcomes(), host.outcome().c_str(),
      host.rewarded() ? "true" : "false");
  return host.done() && QueueDrained() ? 0 : 1;
}
