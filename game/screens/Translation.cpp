/*
 * Looks up texts in the language tables, fills in numbers and translates widgets in place.
 */
#include "game/screens/Translation.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "sdk/config/texts/Lang.h"

namespace Translation {

std::string Translate(std::string_view key) {
  return VexoGames::i18n::Lang::Instance().translate(key);
}

std::string TranslateFormat(std::string_view key, int value) {
  const std::string text = Translate(key);
  try {
    return fmt::format(fmt::runtime(text), value);
  } catch (const fmt::format_error& e) {
    engine::Debug::LogError(fmt::format("Lang: \"{0}\" is no format for one number: {1}", text, e.what()));
    // The key must itself be a valid format for one number: an error thrown here is not caught and
    // reaches the caller.
    return fmt::format(fmt::runtime(key), value);
  }
}

engine::Text& TranslateWidget(engine::Text& text) {
  text.text = Translate(text.text);
  return text;
}

}  // namespace Translation
