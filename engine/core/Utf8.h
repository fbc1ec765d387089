#pragma once
#include <string>
#include <string_view>

namespace engine {

// UTF-8 to code points, strictly: a byte that does not start a well-formed sequence becomes U+FFFD and
// decoding goes on at the next byte. Overlong forms, surrogates (U+D800 to U+DFFF) and values past U+10FFFF
// are malformed, so every text reads as the same code points wherever it is decoded.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
