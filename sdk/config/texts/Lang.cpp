/*
 * Fills the text table, font path and language names for the app's language from JSON resources,
 * then answers lookups from memory. init picks the language first, since the resource paths are
 * built from it. Missing data does not stop it: translate falls back to the key itself.
 */
#include "sdk/config/texts/Lang.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "sdk/config/records/AppConfig.h"

namespace VexoGames::i18n {
namespace {

using VexoGames::Config::Json;
using VexoGames::Config::ParseRecord;
using VexoGames::Config::ReadField;

// The resource at path read as T; absent when it is missing, logged when it does not parse.
template <class T>
std::optional<T> loadResource(const std::string& path) {
  const auto text = engine::Resources::LoadText(path);
  // A missing resource stays silent here, unlike a malformed one, because init probes for files
  // that need not exist.
  if (!text) return std::nullopt;
  auto parsed = ParseRecord<T>(*text);
  if (!parsed) engine::Debug::LogError("Lang: " + path + ": " + parsed.error);
  return std::move(parsed.record);
}

}  // namespace

void Lang::init() {
  _language = BuildTools::Config::AppConfig::lang();

  if (const auto data = loadResource<LocalizationData>("Lang/" + _language)) {
    for (const auto& item : data->items.value_or(std::vector<LocalizationItem>{})) {
      // emplace keeps the first entry: with "a" as "x" and later "a" as "y", the table holds "x"
      // and the repeat is only warned about.
      if (!localizedText.emplace(item.key, item.value).second)
        engine::Debug::LogWarning("Lang: key \"" + item.key + "\" occurs twice in Lang/" + _language);
    }
    if (data->fontPath) font_ = engine::Resources::Locate(*data->fontPath);
  }

  _langNames = loadResource<i18n::LangNames>("Lang/name/" + _language);
  // English names step in only when the language has no names file. One that exists but fails to
  // parse gets no substitute, so its logged error matches what is seen.
  if (!_langNames && !engine::Resources::Locate("Lang/name/" + _language))
    _langNames = loadResource<i18n::LangNames>("Lang/name/en");
}

std::string Lang::translate(std::string_view key) const {
  // The map's std::less<> comparator lets find take the string_view directly, without building a
  // std::string.
  const auto it = localizedText.find(key);
  return it == localizedText.end() ? std::string(key) : it->second;
}

void from_json(const Json& j, LocalizationItem& c) {
  ReadField(j, "key", c.key);
  ReadField(j, "value", c.value);
}

void from_json(const Json& j, LocalizationData& c) {
  ReadField(j, "fontPath", c.fontPath);
  ReadField(j, "items", c.items);
}

void from_json(const Json& j, LangNames& c) {
  ReadField(j, "names", c.names);
}

void from_json(const Json& j, LangTextConfig& c) {
  ReadField(j, "langName", c.langName);
  ReadField(j, "bestFit", c.bestFit);
  ReadField(j, "fontSize", c.fontSize);
  ReadField(j, "height", c.height);
}

}  // namespace VexoGames::i18n
