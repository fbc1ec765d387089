/*
 * Encodes text and bytes for form values through one template that appends to either a string or a
 * byte vector. The text overload returns its input unchanged when no byte needs encoding; the byte
 * overloads first cut the requested slice to the bounds.
 */
#include "sdk/platform/WebUtility.h"

#include <algorithm>

namespace VexoGames::Utils {
namespace {

// Compares ASCII ranges directly, so the locale has no say. Bytes from 0x80 up, as in UTF-8
// letters, are not kept.
bool Kept(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '!' || c == '*' || c == '(' || c == ')';
}

template <class Out>
void Encode(std::span<const std::uint8_t> in, Out& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const std::uint8_t c : in) {
    if (Kept(c)) {
      out.push_back(static_cast<typename Out::value_type>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      // The high half comes first: é is C3 A9 in UTF-8 and becomes %C3%A9.
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xf]);
    }
  }
}

std::span<const std::uint8_t> Slice(std::span<const std::uint8_t> bytes, std::size_t offset,
                                    std::size_t count) {
  // Clamping the offset first keeps the subtraction below from wrapping. Of 10 bytes, offset 8
  // with count 5 gives the last two, and offset 12 gives none.
  offset = std::min(offset, bytes.size());
  return bytes.subspan(offset, std::min(count, bytes.size() - offset));
}

}  // namespace

std::string WebUtility::UrlEncode(std::string_view value) {
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
  if (std::all_of(bytes.begin(), bytes.end(), Kept)) return std::string(value);
  std::string out;
  // Three characters per byte is the worst case, so the string never has to grow while encoding.
  out.reserve(value.size() * 3);
  Encode(bytes, out);
  return out;
}

std::optional<std::string> WebUtility::UrlEncode(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  return UrlEncode(std::string_view(*value));
}

std::vector<std::uint8_t> WebUtility::UrlEncode(std::span<const std::uint8_t> bytes, std::size_t offset,
                                                std::size_t count) {
  return UrlEncodeToBytes(bytes, offset, count);
}

std::vector<std::uint8_t> WebUtility::UrlEncodeToBytes(std::span<const std::uint8_t> bytes,
                                                       std::size_t offset, std::size_t count) {
  std::vector<std::uint8_t> out;
  Encode(Slice(bytes, offset, count), out);
  return out;
}

}  // namespace VexoGames::Utils
