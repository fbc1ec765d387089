#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/config/core/Singleton.h"
#include "sdk/config/records/RecordJson.h"

namespace VexoGames::i18n {

class LocalizationItem {
 public:
  std::string key;
  std::string value;
};

// A language file "Lang/<language>".
class LocalizationData {
 public:
  std::optional<std::string> fontPath;
  std::optional<std::vector<LocalizationItem>> items;
};

// "Lang/name/<language>".
class LangNames {
 public:
  std::optional<std::vector<std::string>> names;
};

// How a text widget is laid out in one language; 0 keeps the widget's own size or height.
class LangTextConfig {
 public:
  std::string langName;
  bool bestFit = false;
  int fontSize = 0;
  int height = 0;
};

// The key-to-text table of the device's language ("cn" on Chinese devices, "en" otherwise).
class Lang : public Singleton::Singleton<Lang> {
 public:
  // The text for key, or the key itself when the table lacks it.
  std::string translate(std::string_view key) const;

  const std::optional<i18n::LangNames>& LangNames() const { return _langNames; }
  const std::string& Language() const { return _language; }
  // The font file the language file names, when it is shipped.
  const std::optional<std::filesystem::path>& Font() const { return font_; }

  std::map<std::string, std::string, std::less<>> localizedText;

 protected:
  void Init() override { init(); }

 private:
  void init();

  std::optional<i18n::LangNames> _langNames;
  std::string _language;
  std::optional<std::filesystem::path> font_;
};

void from_json(const VexoGames::Config::Json& j, LocalizationItem& c);
void from_json(const VexoGames::Config::Json& j, LocalizationData& c);
void from_json(const VexoGames::Config::Json& j, LangNames& c);
void from_json(const VexoGames::Config::Json& j, LangTextConfig& c);

}  // namespace VexoGames::i18n
