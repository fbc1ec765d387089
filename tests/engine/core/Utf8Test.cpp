/*
 * Compares DecodeUtf8 with expected code points for good and malformed bytes. A bad sequence does
 * not swallow what follows: "\xED\xA0\x80x" gives three U+FFFD and then the x.
 */
#include <gtest/gtest.h>

#include "engine/core/Utf8.h"

TEST(Utf8, WellFormedTextDecodesAndEachByteOfAMalformedSequenceBecomesOneReplacement) {
  const struct {
    const char* what;
    // Built from a literal, so the view ends at the first zero byte; a row with a zero inside
    // would need an explicit length.
    std::string_view bytes;
    std::u32string decoded;
  } cases[] = {
      {"one to four bytes", "a\xC3\xA9\xE4\xB8\x87\xF0\x9F\x98\x80", U"a\u00E9\u4E07\U0001F600"},
      {"the edges of the range", "\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", U"\u007F\u0080\uFFFF\U0010FFFF"},
      {"an overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"an overlong three-byte form", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
      {"an overlong four-byte form", "\xF0\x82\x82\xAC", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a surrogate", "\xED\xA0\x80x", U"\uFFFD\uFFFD\uFFFDx"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a cut sequence", "\xE4\xB8", U"\uFFFD\uFFFD"},
      {"a stray continuation and a bad lead", "\x80\xFFz", U"\uFFFD\uFFFDz"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::DecodeUtf8(c.bytes), c.decoded) << c.what;
}
