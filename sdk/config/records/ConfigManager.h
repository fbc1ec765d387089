#pragma once
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/LogMasking.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/TextTemplate.h"
#include "engine/net/WebRequest.h"
#include "engine/routines/Routine.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/config/core/GameUtils.h"
#include "sdk/config/core/ListenerList.h"
#include "sdk/config/core/MainThreadDispatcher.h"
#include "sdk/config/core/RetryBackoff.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/config/records/RecordJson.h"

namespace VexoGames::Config {

// The root of the configuration document: the variants, and whether a pluggable loader may replace it.
template <class T>
class GameConfigGroup {
 public:
  std::optional<std::vector<T>> configs;
  bool enableConfigLoader = false;
  float configLoaderTimeout = 3;

  // The variant carrying the label; otherwise one drawn by the variants' shares (a remainder below 100
  // goes to the first). The group must hold at least one variant.
  const T& GetConfigByLabel(const std::string& label) const {
    const std::vector<T>& variants = *configs;
    for (const T& variant : variants)
      if (variant.getUserLabel() == label) return variant;
    const int r = engine::Random::Range(0, 100);
    long long sum = 0;
    for (const T& variant : variants) {
      sum += variant.getLabelRatio();
      if (r < sum) return variant;
    }
    return variants.front();
  }
};

template <class T>
void from_json(const Json& j, GameConfigGroup<T>& group) {
  ReadField(j, "configs", group.configs);
  ReadField(j, "enableConfigLoader", group.enableConfigLoader);
  ReadField(j, "configLoaderTimeout", group.configLoaderTimeout);
}

// A document fit to choose from: valid JSON of the group's shape with at least one variant.
template <class T>
Parsed<GameConfigGroup<T>> ParseConfigGroup(std::string_view text) {
  auto parsed = ParseRecord<GameConfigGroup<T>>(text);
  if (parsed && (!parsed.record->configs || parsed.record->configs->empty())) {
    parsed.record.reset();
    parsed.error = "the document has no \"configs\" to choose from";
  }
  return parsed;
}

// A loader an application may plug in to replace the document (for instance from an experiment service).
class ThirdPartyConfigLoader {
 public:
  virtual ~ThirdPartyConfigLoader() = default;
  // The document text the loader settled on.
  virtual std::string getConfig() = 0;
  // Obtains a document, with defaultConfig (the text just parsed) as the fallback and timeout seconds.
  virtual engine::Routine loadConfig(std::string defaultConfig, float timeout) = 0;
};

// Fetches the game configuration from a remote URL, falls back to the copy shipped with the app, picks the
// variant for this user (kept across launches in the stored setting "userLabel") and announces it. It keeps
// fetching until the remote document arrives, so a configuration from the shipped copy is later replaced by
// the remote one. A malformed answer counts as a failed fetch: it is reported, the shipped copy stands in,
// and the fetch is tried again. Routines run on the host component; main thread only.
template <class T>
class ConfigManager {
 public:
  using ConfigPtr = std::shared_ptr<const T>;

  static ConfigManager& Instance() {
    static ConfigManager instance;
    return instance;
  }

  ConfigManager() = default;
  ~ConfigManager() { GameConfigHelper::ClearLoaderConfigSource(this); }
  ConfigManager(const ConfigManager&) = delete;
  ConfigManager& operator=(const ConfigManager&) = delete;

  // remoteURL is a template: {0} is the app version, {1} the current time in milliseconds since the epoch.
  // Without onRemoteConfigLoaded the remote event holds one listener that does nothing, so the remote
  // fetch is still retried after a load from the shipped copy. Each call starts a further load.
  void Init(engine::Component& host, std::string remoteURL, std::function<void(const T&)> onConfigLoaded,
            std::function<void()> onConfigFailed,
            std::shared_ptr<ThirdPartyConfigLoader> thirdPartyConfigLoader,
            std::function<void(const T&)> onRemoteConfigLoaded = {}) {
    if (auto* dispatcher = Thread::MainThreadDispatcher::Instance())
      dispatcher->Enqueue(std::function<void()>([] {}));
    this->remoteURL = std::move(remoteURL);
    _configLoader = std::move(thirdPartyConfigLoader);
    hostComponent = &host;
    GameConfigHelper::SetLoaderConfigSource(
        this, [this] { return std::shared_ptr<const IGameConfig>(GetConfig()); });
    if (onConfigLoaded) OnConfigLoadedEvent.Add(std::move(onConfigLoaded));
    if (onConfigFailed) onConfigFailedEvent.Add(std::move(onConfigFailed));
    if (onRemoteConfigLoaded)
      onRemoteConfigLoadedEvent.Add(std::move(onRemoteConfigLoaded));
    else
      onRemoteConfigLoadedEvent.ReplaceWith([](const T&) {});
    host.StartCoroutine(StartLoad());
  }

  // The chosen configuration, or a fresh record with the constructor's defaults (a new one on every call).
  ConfigPtr GetConfig() const { return config ? config : std::make_shared<const T>(); }

  bool configLoaded() const { return configLoaded_; }
  bool remoteLoaded() const { return remoteLoaded_; }
  const std::optional<GameConfigGroup<T>>& configGroup() const { return _configGroup; }

  // Seconds one fetch may take; 0 or less is the web request's default.
  void SetRequestTimeout(int seconds) { requestTimeout_ = seconds; }
  // The jitter of the waits between attempts, a uniform draw in [0, 1] (tests replace it).
  void SetRetryJitter(std::function<double()> jitter) { retryJitter_ = std::move(jitter); }

  ListenerList<const T&> OnConfigLoadedEvent;
  ListenerList<> onConfigFailedEvent;
  ListenerList<const T&> onRemoteConfigLoadedEvent;

 private:
  static const char* trueFalse(bool b) { return b ? "True" : "False"; }

  // Raises the loader's event and then the helper's; a failing listener is logged and ends the step.
  template <class Event, class HelperEvent>
  void announce(Event& event, HelperEvent& helperEvent) {
    engine::Guard([&] {
      event.Invoke(*config);
      if (helperEvent.Count() > 0) helperEvent.Invoke(*config);
    });
  }

  void failed() {
    if (onConfigFailedEvent.Count() == 0) return;
    engine::Guard([&] { onConfigFailedEvent.Invoke(); });
  }

  engine::Routine StartLoad() {
    engine::Debug::Log("Start Load Config!");
    // A failing server is not hammered: the waits grow from the first one's to 5 minutes (RetryBackoff).
    int failures = 0;
    while (!configLoaded_) {
      co_await loadConfig(true);
      if (!configLoaded_) co_await engine::WaitForSeconds{RetryWait(++failures, 5.0)};
    }
    engine::Debug::Log("Config Loaded!");
    if (OnConfigLoadedEvent.Count() > 0 && config)
      announce(OnConfigLoadedEvent, GameConfigHelper::onConfigLoadedEvent());
    if (onRemoteConfigLoadedEvent.Count() > 0 && remoteLoaded_ && config) {
      GameConfigHelper::SetGameConfig(config);
      announce(onRemoteConfigLoadedEvent, GameConfigHelper::onRemoteConfigLoadedEvent());
    }
    if (remoteLoaded_) {
      GameConfigHelper::SetGameConfig(config);
      co_return;
    }
    engine::Debug::Log("Start Load Remote Config!");
    failures = 0;
    while (onRemoteConfigLoadedEvent.Count() > 0 && !remoteLoaded_) {
      co_await loadConfig(false);
      if (!remoteLoaded_) co_await engine::WaitForSeconds{RetryWait(++failures, 1.0)};
    }
    engine::Debug::Log("Remote Config Loaded!");
    if (!remoteLoaded_) co_return;  // every remote listener went away before a remote document came
    GameConfigHelper::SetGameConfig(config);
    if (onRemoteConfigLoadedEvent.Count() > 0 && config)
      announce(onRemoteConfigLoadedEvent, GameConfigHelper::onRemoteConfigLoadedEvent());
  }

  // The wait after the n-th failure in a row, never shorter than `least`.
  double RetryWait(int failures, double least) const {
    const double jitter = retryJitter_ ? retryJitter_() : Utils::RetryJitter();
    return std::max(least, Utils::RetryBackoffSeconds(failures, jitter));
  }

  engine::Routine loadConfig(bool readLocal) {
    engine::Debug::Log(std::string("Load Config. ReadLocal=") + trueFalse(readLocal));
    std::string text;
    std::optional<GameConfigGroup<T>> group;
    std::string error;
    std::string body;
    std::shared_ptr<engine::WebRequest> request = loadRemoteConfig();
    co_await request->Send();
    body = request->text();
    if (request->result() != engine::WebResult::Success)
      error = request->error().empty() ? fmt::format("HTTP {0}", request->responseCode()) : request->error();
    else if (body.empty())
      error = "empty answer";
    if (error.empty()) {
      auto parsed = ParseConfigGroup<T>(body);
      if (parsed) {
        group = std::move(parsed.record);
      } else {
        error = "malformed configuration: " + parsed.error;
        failed();
      }
    }
    if (error.empty()) {
      configLoaded_ = true;
      remoteLoaded_ = true;
      text = std::move(body);
    } else {
      engine::Debug::Log("error:" + error);
      engine::Debug::Log("text:" + shortened(shown(body)));
      engine::Debug::LogError(error + ", readLocal:" + trueFalse(readLocal));
      if (!readLocal) {
        co_await engine::NextFrame{};
      } else {
        std::string local = loadLocalGameConfig();
        auto parsedLocal = ParseConfigGroup<T>(local);
        if (!local.empty() && parsedLocal) {
          text = std::move(local);
          group = std::move(parsedLocal.record);
          configLoaded_ = true;
          engine::Debug::Log("use local gameconfig!");
        } else {
          if (!local.empty()) engine::Debug::LogError("local gameconfig is malformed: " + parsedLocal.error);
          engine::Debug::LogError("load config fail!" + error);
          configLoaded_ = false;
          failed();
          co_await engine::NextFrame{};
        }
      }
    }
    engine::Debug::Log(shown(text));
    co_await ParseConfig(std::move(text), std::move(group));
  }

  std::shared_ptr<engine::WebRequest> loadRemoteConfig() {
    // Filled as plain text: the template comes from outside, and a format string could ask for any width.
    const std::string url = engine::FillTemplate(
        remoteURL, {engine::Application::version(), std::to_string(Utils::GameUtils::CurrentTimeMillis())});
    engine::Debug::Log("config url:" + url);
    auto request = engine::WebRequest::Get(std::move(url));
    request->SetTimeout(requestTimeout_);
    return request;
  }

  static std::string loadLocalGameConfig() {
    return engine::Resources::LoadText(GameConfigHelper::LocalConfigPath).value_or("");
  }

  // The group was read and checked by loadConfig, so a text here always parses.
  engine::Routine ParseConfig(std::string text, std::optional<GameConfigGroup<T>> group) {
    if (text.empty() || !group) co_return;
    _configGroup = std::move(group);
    if (_configLoader && _configGroup->enableConfigLoader) {
      engine::Debug::Log("Start load config from thirdparty config loader!");
      co_await _configLoader->loadConfig(text, _configGroup->configLoaderTimeout);
      const std::string replaced = _configLoader->getConfig();
      engine::Debug::Log("Config load from thirdparty config loader:" + shown(replaced));
      auto parsed = ParseConfigGroup<T>(replaced);
      if (parsed)
        _configGroup = std::move(parsed.record);
      else if (!replaced.empty())
        engine::Debug::LogError("thirdparty config is malformed: " + parsed.error);
    }
    const std::string label = Utils::GameUtils::GetUserLabel();
    engine::Debug::Log("UserLabel:" + label);
    config = std::make_shared<const T>(_configGroup->GetConfigByLabel(label));
    engine::PlayerPrefs::SetString(Utils::GameUtils::UserLabelKey, config->getUserLabel());
    engine::Debug::Log("UserLabel:" + config->getUserLabel());
    co_await engine::NextFrame{};
  }

  // A document as the log shows it: the ad networks' keys masked.
  static std::string shown(const std::string& text) { return engine::MaskJsonMembers(text, {"appKey"}); }
  static std::string shortened(const std::string& body) {
    constexpr std::size_t kShown = 1024;
    if (body.size() <= kShown) return body;
    return body.substr(0, kShown) + fmt::format("... ({0} bytes)", body.size());
  }

  ConfigPtr config;
  std::optional<GameConfigGroup<T>> _configGroup;
  std::string remoteURL;
  bool configLoaded_ = false;
  bool remoteLoaded_ = false;
  std::shared_ptr<ThirdPartyConfigLoader> _configLoader;
  engine::Ref<engine::Component> hostComponent;
  int requestTimeout_ = 0;
  std::function<double()> retryJitter_;
};

template <class T>
std::shared_ptr<const T> GameConfigHelper::GetConfig() {
  return ConfigManager<T>::Instance().GetConfig();
}

}  // namespace VexoGames::Config
