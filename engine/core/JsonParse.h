#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Parsing JSON text from outside (server answers, stored files, the native bridge, request bodies). nlohmann
// parses without recursing, but copying, comparing and dumping a value recurse once per level, so
// a text nested 100,000 deep overflows the stack long after the parse succeeded. Such text is refused as
// malformed up front, before any value is built. Header only, so that the tools can use it without the
// engine.
namespace engine {

inline constexpr std::size_t kJsonNestingLimit = 128;

// The byte offset of the bracket that opens one level more than `limit`; absent when the arrays and objects
// of the text never nest that deep. Exact for valid JSON; for invalid text it is exact up to the first fault,
// which is as far as a parser gets.
inline std::optional<std::size_t> JsonNestingPastLimit(std::string_view text,
                                                       std::size_t limit = kJsonNestingLimit) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

// J::parse(text): throws J::parse_error for malformed text, nesting past the limit included.
template <class J = nlohmann::json>
J ParseJson(std::string_view text) {
  if (const auto at = JsonNestingPastLimit(text))
    throw J::parse_error::create(
        101, *at + 1, "nested deeper than " + std::to_string(kJsonNestingLimit) + " levels", nullptr);
  return J::parse(text);
}

// J::parse(text, nullptr, false): a discarded value for malformed text, nesting past the limit included.
template <class J = nlohmann::json>
J ParseJsonOrDiscarded(std::string_view text) {
  if (JsonNestingPastLimit(text)) return J(J::value_t::discarded);
  return J::parse(text, nullptr, false);
}

}  // namespace engine
