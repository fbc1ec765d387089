/*
 * Copies the text once from left to right, swapping each valid placeholder for its value; inserted
 * text is not scanned again, so a value that itself holds "{0}" comes out as written.
 */
#include "engine/core/TextTemplate.h"

#include <charconv>
#include <optional>

namespace engine {
namespace {

struct Placeholder {
  std::size_t index;
  std::size_t length;
};

// The placeholder "{index}" that starts `text`, if it names one of `count` values.
std::optional<Placeholder> PlaceholderAtStart(std::string_view text, std::size_t count) {
  const char* last = text.data() + text.size();
  std::size_t index = 0;
  const auto [end, ec] = std::from_chars(text.data() + 1, last, index);
  // An empty or overflowing number, a missing "}" and an index past the values all leave the brace
  // as plain text. The test against `last` must come before *end is read.
  if (ec != std::errc() || end == last || *end != '}' || index >= count) return std::nullopt;
  // For "{12}" the number ends at offset 3, so the length is 4.
  return Placeholder{index, static_cast<std::size_t>(end - text.data()) + 1};
}

}  // namespace

std::string FillTemplate(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto placeholder =
        text[i] == '{' ? PlaceholderAtStart(text.substr(i), values.size()) : std::nullopt;
    if (!placeholder) {
      out += text[i++];
      continue;
    }
    out += values.begin()[placeholder->index];
    i += placeholder->length;
  }
  return out;
}

}  // namespace engine
