/*
 * Lays out short Chinese and Latin texts with the default font and checks line breaks, placement,
 * best-fit sizes and glyph resolution through the returned quads. The tests start from the same
 * settings, made by Box, and change only what they examine. Expected widths are taken from the
 * font itself or given a tolerance, because glyph outlines do not fill their cells exactly.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Utf8.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"

namespace {

using namespace engine;

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture keeps a plain pointer and owns nothing, so the default font has to outlive the
    // test.
    font = Font::Default().get();
    ASSERT_NE(font, nullptr) << "the CJK font is missing (fonts-wqy-microhei)";
  }
  TextLayoutSettings Box(glm::vec2 size, TextAnchor a = TextAnchor::UpperLeft) {
    TextLayoutSettings s;
    s.font = font;
    s.fontSize = 20;
    s.boxSize = size;
    s.alignment = a;
    return s;
  }
  Font* font = nullptr;
};

TEST_F(TextLayoutTest, TheFontCoversChineseAndDigits) {
  for (char32_t c : {U'最', U'高', U'分', U'万', U'能', U'炸', U'弹', U'吸', U'铁', U'石', U'0', U'9'})
    EXPECT_TRUE(font->HasCharacter(c)) << static_cast<int>(c);
  EXPECT_EQ(DecodeUtf8("万能"), std::u32string(U"万能"));
  // The byte 0xff can never occur in valid UTF-8, so it decodes to the replacement character and
  // the text before it is kept.
  EXPECT_EQ(DecodeUtf8("a\xff"), std::u32string(U"a\uFFFD"));
}

TEST_F(TextLayoutTest, ChineseWrapsBetweenCharactersAndLatinAtSpaces) {
  const auto cjk = LayoutText("吸铁石吸铁石吸铁石", Box({70, 200}));
  // One quad for each of the nine characters shows that wrapping drops none.
  EXPECT_EQ(cjk.quads.size(), 9u);
  EXPECT_GE(cjk.lines, 3);
  for (const auto& q : cjk.quads) EXPECT_LE(q.max.x, 70.5f);

  const auto words = LayoutText("best score ever", Box({120, 200}));
  EXPECT_EQ(words.lines, 2);  // "best score" / "ever"
}

// The number of characters on each line of a left-aligned layout: each line starts again at the left.
std::vector<std::size_t> LineLengths(const TextLayoutResult& r) {
  // A quad whose left edge lies before the previous one opens a new line. Left edges of 0, 20, 40,
  // 0 give {3, 1}. The huge start value makes the first quad open a line, and a layout without
  // quads gives an empty list.
  std::vector<std::size_t> lengths;
  float lastX = 1e9f;
  for (const GlyphQuad& q : r.quads) {
    if (q.min.x < lastX) lengths.push_back(0);
    lastX = q.min.x;
    ++lengths.back();
  }
  return lengths;
}

TEST_F(TextLayoutTest, ChineseLinesNeitherStrandOneCharacterNorStartWithClosingPunctuation) {
  // Measuring one character in a wide box lets the cases state widths in characters, and their
  // extra half absorbs rounding.
  const float em = MeasureText("炸", Box({1000, 100})).x;
  struct Case {
    const char* text;
    float widthInChars;
    std::vector<std::size_t> lines;
  };
  const Case cases[] = {
      // Nine then one would strand the last character: the line before hands it one more.
      {"投掷炸弹炸毁一片范围", 9.5f, {8, 2}},
      // The comma and the full stop never begin a line; they stay with the character before them.
      {"吸取相同，物体", 4.5f, {3, 4}},
      {"任意合成。", 4.5f, {3, 2}},
      {"合成出这个数字即可过关", 5.5f, {5, 4, 2}},
  };
  // At 4.5 characters, four would fit before the comma, but then the comma would begin line two,
  // so the character before it moves down too: 3 and 4. Eleven characters at 5.5 would split 5, 5,
  // 1, and the lone last one draws a companion down: 5, 4, 2.
  for (const Case& c : cases) {
    const auto r = LayoutText(c.text, Box({em * c.widthInChars, 400}));
    EXPECT_EQ(LineLengths(r), c.lines) << c.text;
  }
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheBox) {
  const auto centred = LayoutText("88", Box({200, 100}, TextAnchor::MiddleCenter));
  ASSERT_EQ(centred.quads.size(), 2u);
  const float left = centred.quads.front().min.x, right = 200.0f - centred.quads.back().max.x;
  EXPECT_NEAR(left, right, 3.0f);
  // Layout y grows upwards from the bottom of the box. The vertical tolerance is wider because
  // digits do not fill the height of a line.
  const float bottom = centred.quads.front().min.y, top = 100.0f - centred.quads.front().max.y;
  EXPECT_NEAR(bottom, top, 8.0f);

  const auto lowerRight = LayoutText("88", Box({200, 100}, TextAnchor::LowerRight));
  EXPECT_GT(lowerRight.quads.back().max.x, 190.0f);
  EXPECT_LT(lowerRight.quads.front().min.y, 10.0f);
}

TEST_F(TextLayoutTest, BestFitShrinksLongTextAndGrowsShortText) {
  TextLayoutSettings s = Box({100, 30}, TextAnchor::MiddleCenter);
  s.bestFit = true;
  s.minSize = 8;
  s.maxSize = 60;
  // Without wrapping, ten digits can only meet the 100-unit width by shrinking, while the single
  // digit may grow until the height of 30 stops it.
  s.wrap = false;
  const auto longText = LayoutText("1234567890", s);
  const auto shortText = LayoutText("8", s);
  EXPECT_LT(longText.fontSize, 20);
  EXPECT_GT(shortText.fontSize, 20);
  EXPECT_LE(longText.size.x, 100.5f);
  EXPECT_LE(shortText.size.y, 30.5f);
}

// Wrapping is on by default, so at too large a size the digits would break onto further lines and
// truncation could cut them. One line with all ten quads proves that the size was reduced first.
TEST_F(TextLayoutTest, BestFitShrinksAWrappedTruncatedNumberUntilNoDigitIsDropped) {
  TextLayoutSettings s = Box({100, 30}, TextAnchor::MiddleCenter);
  s.bestFit = true;
  s.truncate = true;
  s.minSize = 8;
  s.maxSize = 60;
  const auto r = LayoutText("1234567890", s);
  EXPECT_EQ(r.lines, 1);
  EXPECT_EQ(r.quads.size(), 10u);
  EXPECT_LE(r.size.x, 100.5f);
}

TEST_F(TextLayoutTest, GlyphsRasteriseAtTheScaledSize) {
  TextLayoutSettings s = Box({400, 200});
  const auto at1 = LayoutText("8", s);
  s.pixelsPerUnit = 2.0f;
  const auto at2 = LayoutText("8", s);
  ASSERT_EQ(at1.quads.size(), 1u);
  ASSERT_EQ(at2.quads.size(), 1u);
  // The same size in layout units, from a bitmap twice as large.
  const glm::vec2 size1 = at1.quads[0].max - at1.quads[0].min, size2 = at2.quads[0].max - at2.quads[0].min;
  EXPECT_NEAR(size1.y, size2.y, 1.0f);
  // The uv height measures the glyph's share of the atlas, so the ratio compares bitmap sizes as
  // long as both glyphs lie in an atlas of the same height.
  const float uvHeight1 = at1.quads[0].uv.w - at1.quads[0].uv.y,
              uvHeight2 = at2.quads[0].uv.w - at2.quads[0].uv.y;
  EXPECT_NEAR(uvHeight2 / uvHeight1, 2.0f, 0.15f);
}

}  // namespace
