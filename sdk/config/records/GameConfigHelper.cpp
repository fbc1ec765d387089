/*
 * Keeps the process-wide configuration state and reads the shipped configuration text. Each piece
 * of state sits in a function-local static, built on first use, so it does not depend on the
 * initialization order of other files. Remote readers see what SetGameConfig stored, while
 * GetLoaderConfig asks the registered source and falls back to defaults. The local getters share
 * firstLocalEntry, which works on the cached text and parses it again on each call.
 */
#include "sdk/config/records/GameConfigHelper.h"

#include "engine/core/JsonParse.h"
#include "engine/core/Resources.h"
#include "sdk/config/records/DefaultGameConfig.h"

namespace VexoGames::Config {
namespace {

// The first entry of "configs" of the shipped document, or null.
std::optional<Json> firstLocalEntry() {
  const std::string text = GameConfigHelper::GetLocalAdConfigJson();
  if (text.empty()) return std::nullopt;
  const Json document = engine::ParseJsonOrDiscarded<Json>(text);
  // A discarded parse result is not an object either, so this test covers both broken syntax and a
  // wrong top-level type.
  if (!document.is_object()) return std::nullopt;
  const auto configs = document.find("configs");
  if (configs == document.end() || !configs->is_array() || configs->empty()) return std::nullopt;
  return configs->front();
}

}  // namespace

std::shared_ptr<const IGameConfig>& GameConfigHelper::_Instance() {
  static std::shared_ptr<const IGameConfig> instance;
  return instance;
}

GameConfigHelper::LoaderConfigSource& GameConfigHelper::loaderConfigSource() {
  // Never destroyed: loaders that are statics themselves forget their source at exit.
  static auto* source = new LoaderConfigSource;
  return *source;
}

std::shared_ptr<const IGameConfig> GameConfigHelper::GetLoaderConfig() {
  // A registered source may still return null; that case falls through to the defaults as well.
  if (const auto& loader = loaderConfigSource(); loader.source)
    if (auto config = loader.source()) return config;
  return GetConfig<DefaultGameConfig>();
}

void GameConfigHelper::SetLoaderConfigSource(const void* owner,
                                             std::function<std::shared_ptr<const IGameConfig>()> source) {
  // There is one slot, so a later loader replaces the source of an earlier one.
  loaderConfigSource() = {owner, std::move(source)};
}

void GameConfigHelper::ClearLoaderConfigSource(const void* owner) {
  // If A registers and then B does, a late clear from A must not remove B's source; the owner
  // comparison prevents that.
  if (loaderConfigSource().owner == owner) loaderConfigSource() = {};
}

void GameConfigHelper::SetGameConfig(std::shared_ptr<const IGameConfig> gameConfig) {
  _Instance() = std::move(gameConfig);
}

ListenerList<const IGameConfig&>& GameConfigHelper::onConfigLoadedEvent() {
  static ListenerList<const IGameConfig&> event;
  return event;
}

ListenerList<const IGameConfig&>& GameConfigHelper::onRemoteConfigLoadedEvent() {
  static ListenerList<const IGameConfig&> event;
  return event;
}

void GameConfigHelper::SetonConfigLoadedEvent(std::function<void(const IGameConfig&)> action) {
  // Empty functions are dropped here, since invoking one would throw std::bad_function_call.
  if (action) onConfigLoadedEvent().Add(std::move(action));
}

void GameConfigHelper::SetonRemoteConfigLoadedEvent(std::function<void(const IGameConfig&)> action) {
  if (action) onRemoteConfigLoadedEvent().Add(std::move(action));
}

std::string& GameConfigHelper::configText() {
  static std::string text;
  return text;
}

std::string GameConfigHelper::GetLocalAdConfigJson() {
  std::string& text = configText();
  // Empty text also means "not loaded yet", so a failed load is tried again on the next call,
  // while a successful one is kept.
  if (text.empty()) text = engine::Resources::LoadText(LocalConfigPath).value_or("");
  return text;
}

std::string GameConfigHelper::GetLocalConfig() {
  const auto entry = firstLocalEntry();
  if (!entry) return {};
  try {
    return entry->dump();
  } catch (const Json::exception&) {
    return {};
  }
}

std::optional<AdConfig> GameConfigHelper::GetLocalAdConfig() {
  const auto entry = firstLocalEntry();
  // GetLocalConfig accepts an entry of any JSON type, but the lookup of "adConfigs" needs an
  // object.
  if (!entry || !entry->is_object()) return std::nullopt;
  const auto ads = entry->find("adConfigs");
  if (ads == entry->end() || !ads->is_array() || ads->empty()) return std::nullopt;
  try {
    return ReadRecord<AdConfig>(ads->front());
  } catch (const RecordError&) {
    return std::nullopt;
  }
}

void GameConfigHelper::ResetForTests() {
  configText().clear();
  _Instance().reset();
  loaderConfigSource() = {};
  onConfigLoadedEvent().Clear();
  onRemoteConfigLoadedEvent().Clear();
}

}  // namespace VexoGames::Config
