/*
 * Checks the byte layout of framed reports and the read and write positions of ByteBuffer. The
 * framing tests wrap a patterned payload with HttpReport::FrameReport, look at its header and
 * trailing zeros, and then pass it through the development server's decoder to show that both ends
 * agree. The ByteBuffer tests write, flip to reading, and compare what Get and Compact leave
 * behind.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/platform/ByteBuffer.h"
#include "sdk/platform/HttpReport.h"
#include "tools/devserver/DevServer.h"

using VexoGames::Net::ByteBuffer;
using VexoGames::Net::HttpReport;

namespace {

// Repeats the letters a to z, so index 26 is 'a' again. No byte is zero, which keeps the payload
// distinct from the zeros of the framing.
std::vector<std::uint8_t> Payload(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
  return bytes;
}

}  // namespace

TEST(HttpFraming, ShortAndLongFormsSplitAtThirtyTwoKilobytes) {
  struct Case {
    std::size_t payload;
    std::size_t wire;
    bool longForm;
  };
  // The switch lies where payload plus four bytes would pass 32,767: 32,763 + 4 = 32,767 stays
  // short, while 32,764 becomes long and takes 6 + 2 extra bytes, 32,772 in all.
  for (const Case c : {Case{0, 4, false}, Case{100, 104, false}, Case{32763, 32767, false},
                       Case{32764, 32772, true}, Case{40000, 40008, true}}) {
    SCOPED_TRACE(c.payload);
    const auto payload = Payload(c.payload);
    const auto body = HttpReport::FrameReport(payload);
    ASSERT_EQ(body.size(), c.wire);
    // The long form puts six bytes before the payload and two zeros after it; the short form has
    // no header and ends in four zeros.
    const std::size_t start = c.longForm ? 6 : 0;
    EXPECT_TRUE(
        std::equal(payload.begin(), payload.end(), body.begin() + static_cast<std::ptrdiff_t>(start)));
    const std::size_t zeros = c.longForm ? 2 : 4;
    for (std::size_t i = body.size() - zeros; i < body.size(); ++i) EXPECT_EQ(body[i], 0) << i;
  }
}

TEST(HttpFraming, LongFormCarriesTheBodyLengthBigEndianAfterTwoZeroBytes) {
  // The length counts the whole body, 40,000 + 6 + 2, and not the payload alone.
  const auto body = HttpReport::FrameReport(Payload(40000));
  // 40,008 = 0x9C48.
  EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.begin() + 6),
            (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x00, 0x9C, 0x48}));
}

TEST(HttpFraming, TheDevelopmentServerReadsBothFormsBack) {
  // 5 uses the short form, 32,764 is the smallest long one, and 70,000 needs more than 16 bits of
  // the length field.
  for (std::size_t n : {std::size_t{5}, std::size_t{32764}, std::size_t{70000}}) {
    const auto payload = Payload(n);
    const auto body = HttpReport::FrameReport(payload);
    const auto decoded = devserver::DecodeReportFrame(
        std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, std::string(payload.begin(), payload.end()));
  }
  EXPECT_FALSE(devserver::DecodeReportFrame("no framing"));
}

TEST(ByteBufferTest, GetLeavesWhatTheStreamLacksUnchanged) {
  // Starts with room for two bytes and gets three, so Put has to grow the buffer.
  ByteBuffer buffer(2);
  const std::uint8_t data[] = {1, 2, 3};
  buffer.Put(data);
  EXPECT_EQ(buffer.Length(), 3);
  EXPECT_FALSE(buffer.HasRemaining());
  buffer.Flip();
  // Leaves 2 and 3 unread. Get then fills two of the four places, and the last two keep their 9.
  buffer.SetPosition(1);
  std::uint8_t out[4] = {9, 9, 9, 9};
  buffer.Get(out);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), (std::vector<std::uint8_t>{2, 3, 9, 9}));
  EXPECT_EQ(buffer.Remaining(), 0);
}

TEST(ByteBufferTest, CompactKeepsOnlyTheUnreadBytesAndEmptiesWhenAllWereRead) {
  ByteBuffer buffer(8);
  // The high byte goes first, so the buffer holds 1, 2, 3, 4 after the next Put.
  buffer.PutShort(0x0102);
  const std::uint8_t more[] = {3, 4};
  buffer.Put(more);
  buffer.SetPosition(1);
  // Moves the three unread bytes to the front and leaves the position behind them, ready for more
  // writing; reading them needs a Flip first.
  buffer.Compact();
  EXPECT_EQ(buffer.Length(), 3);
  EXPECT_EQ(buffer.Position(), 3);
  buffer.Flip();
  std::uint8_t out[3] = {};
  buffer.Get(out);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 3), (std::vector<std::uint8_t>{2, 3, 4}));
  buffer.Compact();
  EXPECT_EQ(buffer.Length(), 0);
  EXPECT_EQ(buffer.Position(), 0);
}
