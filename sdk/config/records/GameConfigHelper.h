#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/config/core/ListenerList.h"
#include "sdk/config/records/AdConfig.h"
#include "sdk/config/records/IGameConfig.h"

namespace VexoGames::Config {

template <class T>
class ConfigManager;

// The SDK's door to the game configuration. The remote side holds the configuration chosen from the remote
// document once the loader (ConfigManager) has one, and two events raised right after the loader's own. The
// local side reads the copy shipped with the app ("Configs/GameConfig/GameConfig") without the loader, so
// ads can start before any remote document exists. Main thread, except adding listeners.
class GameConfigHelper {
 public:
  static constexpr const char* LocalConfigPath = "Configs/GameConfig/GameConfig";

  // Remote side.
  static void SetGameConfig(std::shared_ptr<const IGameConfig> gameConfig);
  static void SetonConfigLoadedEvent(std::function<void(const IGameConfig&)> action);
  static void SetonRemoteConfigLoadedEvent(std::function<void(const IGameConfig&)> action);
  static ListenerList<const IGameConfig&>& onConfigLoadedEvent();
  static ListenerList<const IGameConfig&>& onRemoteConfigLoadedEvent();
  // The remote configuration as T; null while there is none.
  template <class T>
  static std::shared_ptr<const T> GetRemoteConfig() {
    return std::dynamic_pointer_cast<const T>(_Instance());
  }
  // The loader's configuration for T, or a fresh record with T's defaults (defined in ConfigManager.h).
  template <class T>
  static std::shared_ptr<const T> GetConfig();
  static bool IsRemoteConfigLoaded() { return static_cast<bool>(_Instance()); }
  // The configuration of the loader started last, whatever record type a host gave it (ConfigManager<T>::Init
  // names itself here): its chosen record, or T's defaults before one is chosen. Without a started loader,
  // the defaults of DefaultGameConfig.
  static std::shared_ptr<const IGameConfig> GetLoaderConfig();
  // A loader names itself as the owner of its source, and forgets it when it goes away.
  static void SetLoaderConfigSource(const void* owner,
                                    std::function<std::shared_ptr<const IGameConfig>()> source);
  static void ClearLoaderConfigSource(const void* owner);

  // Local side.
  // The shipped document's text, read once and kept; empty when it cannot be read.
  static std::string GetLocalAdConfigJson();
  // The first entry of "configs" as compact JSON; empty on any failure.
  static std::string GetLocalConfig();
  // The first ad network of the first entry of "configs"; absent on any failure.
  static std::optional<AdConfig> GetLocalAdConfig();

  // Forgets the kept text, the remote configuration and the listeners (tests).
  static void ResetForTests();

 private:
  static std::shared_ptr<const IGameConfig>& _Instance();
  struct LoaderConfigSource {
    const void* owner = nullptr;
    std::function<std::shared_ptr<const IGameConfig>()> source;
  };
  static LoaderConfigSource& loaderConfigSource();
  static std::string& configText();
};

}  // namespace VexoGames::Config

#include "sdk/config/records/ConfigManager.h"  // GetConfig<T> needs the manager
