#include "engine/core/LogMasking.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

namespace engine {
namespace {

bool IsJsonSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end (one past the closing quote) of the string literal that opens at `start`; absent when unclosed.
std::optional<std::size_t> StringEnd(std::string_view text, std::size_t start) {
  for (std::size_t i = start + 1; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == '"')
      return i + 1;
  }
  return std::nullopt;
}

// The start of the value after `"key"` ending at `keyEnd`, when a colon and a string literal follow.
std::optional<std::size_t> StringValueAfter(std::string_view text, std::size_t keyEnd) {
  std::size_t i = keyEnd;
  while (i < text.size() && IsJsonSpace(text[i])) ++i;
  if (i >= text.size() || text[i] != ':') return std::nullopt;
  ++i;
  while (i < text.size() && IsJsonSpace(text[i])) ++i;
  if (i >= text.size() || text[i] != '"') return std::nullopt;
  return i;
}

}  // namespace

std::string MaskSecret(std::string_view secret) {
  if (secret.empty()) return "";
  return fmt::format("{0}…({1})", secret.substr(0, std::min<std::size_t>(4, secret.size() / 4)),
                     secret.size());
}

std::string MaskJsonMembers(std::string_view text, std::initializer_list<std::string_view> keys) {
  std::string out;
  out.reserve(text.size());
  std::size_t done = 0;  // text before this is in `out`
  for (std::size_t i = text.find('"'); i != std::string_view::npos; i = text.find('"', i)) {
    const auto end = StringEnd(text, i);
    if (!end) break;
    const auto name = text.substr(i + 1, *end - i - 2);
    const auto value =
        std::find(keys.begin(), keys.end(), name) != keys.end() ? StringValueAfter(text, *end) : std::nullopt;
    const auto valueEnd = value ? StringEnd(text, *value) : std::nullopt;
    if (!valueEnd) {
      i = *end;
      continue;
    }
    out.append(text.substr(done, *value + 1 - done));
    out += MaskSecret(text.substr(*value + 1, *valueEnd - *value - 2));
    out += '"';
    done = i = *valueEnd;
  }
  out.append(text.substr(done));
  return out;
}

}  // namespace engine
