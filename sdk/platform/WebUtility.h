#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace VexoGames::Utils {

// Form URL encoding, for query values: letters, digits and - _ . ! * ( ) stay, a space becomes "+", every
// other byte "%" and two upper-case hexadecimal digits.
class WebUtility {
 public:
  static std::optional<std::string> UrlEncode(const std::optional<std::string>& value);
  static std::string UrlEncode(std::string_view value);
  // The same on a slice of bytes.
  static std::vector<std::uint8_t> UrlEncode(std::span<const std::uint8_t> bytes, std::size_t offset,
                                             std::size_t count);
  static std::vector<std::uint8_t> UrlEncodeToBytes(std::span<const std::uint8_t> bytes, std::size_t offset,
                                                    std::size_t count);
};

}  // namespace VexoGames::Utils
