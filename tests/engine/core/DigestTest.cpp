/*
 * Compares digests with known reference values, written as lowercase hex so that a mismatch is
 * readable, and checks that the random source fills a large buffer to its end.
 */
#include "engine/core/Digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// N is deduced from the array, so one helper serves the 16-byte and the 32-byte digests. The high
// half of each byte comes first: 0xd4 gives "d4".
template <std::size_t N>
std::string hex(const std::array<std::uint8_t, N>& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Lengths around the 55/56/64-byte padding boundaries are where a hand-written digest goes wrong.
TEST(Digest, Md5AndSha256MatchTheReferenceVectors) {
  struct Case {
    std::string input, md5, sha256;
  };
  // Padding adds at least 9 bytes, a marker and an 8-byte length. The 56-byte input therefore
  // needs a second block (56 + 9 = 65), the 64-byte one gets a block of padding alone, and 1000
  // bytes run over 16 blocks.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367",
       "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000, 'a'), "cabe45dcc9ae5b66ba86600cca6b8ba8",
       "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(engine::digest::Md5(c.input)), c.md5) << c.input.size() << " bytes";
    EXPECT_EQ(hex(engine::digest::Sha256(c.input)), c.sha256) << c.input.size() << " bytes";
  }
}

TEST(Digest, HmacSha256MatchesTheReferenceVectorsWithShortAndLongKeys) {
  EXPECT_EQ(hex(engine::digest::HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // A key longer than the 64-byte block is hashed before use, a path the 4-byte key above does not
  // take.
  EXPECT_EQ(hex(engine::digest::HmacSha256(std::string(131, '\xaa'),
                                           "Test Using Larger Than Block-Size Key - Hash Key First")),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Digest, RandomBytesFillsLongerThanOneEntropyCall) {
  std::array<std::uint8_t, 600> bytes{};
  ASSERT_TRUE(engine::digest::RandomBytes(bytes));
  // The buffer began as zeros, so 300 zeros here would mean the fill stopped early; random data
  // would practically never give that.
  EXPECT_NE(std::count(bytes.begin() + 300, bytes.end(), 0), 300);
}

}  // namespace
