#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

// The game's texts in the player's language. Every text is written in the code in Chinese and that text is
// its key in the language tables (assets/Lang); a key the table lacks shows as it is.
namespace Translation {

std::string Translate(std::string_view key);
// A key with one "{0}" for a number; a translation that is no format for one number is logged and the key
// is used instead.
std::string TranslateFormat(std::string_view key, int value);
// A text widget just built with its key as its text: translated now, as the language tables say.
engine::Text& TranslateWidget(engine::Text& text);

}  // namespace Translation
