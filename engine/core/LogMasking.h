#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

// Service keys never reach the log in the clear: a few leading characters and the length are enough to tell
// two keys apart.
namespace engine {

// "abcd…(19)" for a 19-character key: enough to tell two keys apart, not enough to use one; empty for an
// empty key.
std::string MaskSecret(std::string_view secret);

// `text` as written, except that the string value of every member named one of `keys` is masked. Works on
// text that is not valid JSON too (a failed answer is logged as well), matching `"name": "value"` anywhere.
std::string MaskJsonMembers(std::string_view text, std::initializer_list<std::string_view> keys);

}  // namespace engine
