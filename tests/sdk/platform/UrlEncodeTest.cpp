/*
 * Compares the two URL encoders. WebUtility follows form encoding, with plus for a space, safe
 * signs kept and upper-case hex digits, while HTTPRequest::UrlEncode turns even letters into
 * lower-case escapes, and AddPostData applies it to its values.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "sdk/platform/HTTPRequest.h"
#include "sdk/platform/WebUtility.h"

using VexoGames::Net::HTTPRequest;
using VexoGames::Utils::WebUtility;

TEST(UrlEncode, FormEncodingKeepsSafeSignsAndTurnsSpacesIntoPlus) {
  const std::pair<std::string, std::string> cases[] = {
      {"a b", "a+b"},
      {"a&b", "a%26b"},
      {"AZaz09-_.!*()", "AZaz09-_.!*()"},
      {"x=1/2", "x%3D1%2F2"},
      {"\xe4\xb8\xad", "%E4%B8%AD"},  // 中
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(WebUtility::UrlEncode(std::string_view(in)), out) << in;
  // An absent text stays absent and does not become an empty one.
  EXPECT_EQ(WebUtility::UrlEncode(std::optional<std::string>()), std::nullopt);
}

TEST(UrlEncode, TheByteFormEncodesOnlyTheSlice) {
  const std::string text = "xx a&b yy";
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // Offset 2 and count 5 pick " a&b " out of the text, and its two spaces become the outer plus
  // signs.
  const auto out = WebUtility::UrlEncodeToBytes(bytes, 2, 5);
  EXPECT_EQ(std::string(out.begin(), out.end()), "+a%26b+");
  EXPECT_EQ(WebUtility::UrlEncode(bytes, 2, 5), out);
}

TEST(UrlEncode, TheRequestEncoderLeavesNothingLiteral) {
  EXPECT_EQ(HTTPRequest::UrlEncode("a"), "%61");
  EXPECT_EQ(HTTPRequest::UrlEncode("\n"), "%0a");
  EXPECT_EQ(HTTPRequest::UrlEncode("A z"), "%41%20%7a");
}

TEST(UrlEncode, PostDataIsJoinedWithAmpersandsAndEncodedValues) {
  HTTPRequest request("http://127.0.0.1:1/", "post", 1000, nullptr);
  EXPECT_EQ(request.method, "POST");
  request.AddPostData("k", "a");
  // SetPostData appends here: the earlier pair stays, and the raw text is joined on without
  // encoding.
  request.SetPostData("raw=1");
  request.AddPostData("n", "\n");
  EXPECT_EQ(request.postBuilder, "k=%61&raw=1&n=%0a");
}
