#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HostOptions.h"
#include "engine/core/Component.h"
#include "engine/routines/Routine.h"
#include "sdk/config/records/AdConfig.h"
#include "sdk/config/records/DefaultGameConfig.h"

namespace app {

// The host's configuration record: the game's, plus the ad networks each variant carries ("adConfigs"), which
// the host hands to the ad manager.
class HostGameConfig : public VexoGames::Config::DefaultGameConfig {
 public:
  std::optional<std::vector<VexoGames::Config::AdConfig>> adConfigs;
};
void from_json(const VexoGames::Config::Json& j, HostGameConfig& c);

// What a host's start-up code does with the SDK, on a scene object of its own that lives for the process:
// shows the consent panel, starts the configuration loader with the configuration URL, and initialises the
// ad manager with the ad networks of the first configuration chosen. Also logs test error lines on request.
class HostStartup : public engine::Component {
 public:
  enum class ConfigSource { None, ShippedCopy, Remote };

  explicit HostStartup(HostOptions options) : options_(std::move(options)) {}
  void Awake() override;

  // The host's configuration URL template: the flag's, else the deployment's report server's.
  static std::string ConfigUrl(const HostOptions& options);

  ConfigSource configSource() const { return source_; }
  // The configuration chosen last; null before the first.
  std::shared_ptr<const HostGameConfig> config() const;
  bool adsInitialised() const { return adsInitialised_; }
  int testErrorsLogged() const { return testErrors_; }

  // One error-level line, numbered, with the game time in it.
  void LogTestError();

 private:
  void OnConfigLoaded(const HostGameConfig& config);
  void OnRemoteConfigLoaded(const HostGameConfig& config);
  void InitAds();
  engine::Routine LogTestErrors(double every);

  HostOptions options_;
  ConfigSource source_ = ConfigSource::None;
  bool adsInitialised_ = false;
  int testErrors_ = 0;
};

// Turns host mode on after the start-up hooks have run: the host's start-up, the bot's host duties when the
// bot plays, and the developer panel in a window.
void StartSdkHost(const HostOptions& options, bool bot, bool window, std::uint64_t seed);

}  // namespace app
