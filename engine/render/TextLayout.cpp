#include "engine/render/TextLayout.h"

#include <cmath>

namespace engine {
namespace {

bool IsWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

struct Line {
  std::u32string chars;
  float width = 0;
};

float Advance(Font& font, char32_t c, int px, FontStyle style) {
  return font.Glyph(c, px, style).advance;
}

// Breaks the text into lines no wider than maxWidth (in pixels); maxWidth <= 0 means no wrapping.
std::vector<Line> BreakLines(Font& font, const std::u32string& text, int px, FontStyle style,
                             float maxWidth) {
  std::vector<Line> lines(1);
  std::u32string word;
  float wordWidth = 0;
  auto flushWord = [&] {
    Line& line = lines.back();
    if (maxWidth > 0 && !line.chars.empty() && line.width + wordWidth > maxWidth) {
      // Spaces that end a line take no room.
      while (!line.chars.empty() && line.chars.back() == U' ') {
        line.width -= Advance(font, U' ', px, style);
        line.chars.pop_back();
      }
      lines.push_back({});
      std::size_t start = 0;
      while (start < word.size() && word[start] == U' ') {
        wordWidth -= Advance(font, U' ', px, style);
        ++start;
      }
      word.erase(0, start);
    }
    // A single word wider than the line is split by characters.
    for (char32_t c : word) {
      const float a = Advance(font, c, px, style);
      Line& l = lines.back();
      if (maxWidth > 0 && !l.chars.empty() && l.width + a > maxWidth && c != U' ') lines.push_back({});
      lines.back().chars.push_back(c);
      lines.back().width += a;
    }
    word.clear();
    wordWidth = 0;
  };
  for (char32_t c : text) {
    if (c == U'\r') continue;
    if (c == U'\n') {
      flushWord();
      lines.push_back({});
      continue;
    }
    if (c == U' ' || IsWide(c)) {
      if (IsWide(c)) flushWord();
      word.push_back(c);
      wordWidth += Advance(font, c, px, style);
      flushWord();
      continue;
    }
    word.push_back(c);
    wordWidth += Advance(font, c, px, style);
  }
  flushWord();
  return lines;
}

TextLayoutResult LayoutAtSize(const std::u32string& text, const TextLayoutSettings& s, int size) {
  TextLayoutResult r;
  r.fontSize = size;
  Font& font = *s.font;
  r.fontGeneration = font.generation();
  const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 1.0f;
  const int px = std::max(1, static_cast<int>(std::lround(size * ppu)));
  const float maxWidth = s.wrap ? s.boxSize.x * ppu : 0.0f;
  auto lines = BreakLines(font, text, px, s.style, maxWidth);
  const float ascender = font.Ascender(px), descender = font.Descender(px);
  const float lineHeight = (ascender - descender) * s.lineSpacing;
  float totalHeight = (ascender - descender) + lineHeight * (static_cast<float>(lines.size()) - 1);
  if (s.truncate) {
    const float boxH = s.boxSize.y * ppu;
    while (lines.size() > 1 && totalHeight > boxH + 0.5f) {
      lines.pop_back();
      totalHeight -= lineHeight;
    }
  }
  const int column = static_cast<int>(s.alignment) % 3;
  const int row = static_cast<int>(s.alignment) / 3;
  const float boxW = s.boxSize.x * ppu, boxH = s.boxSize.y * ppu;
  float top = boxH;  // upper
  if (row == 1) top = boxH * 0.5f + totalHeight * 0.5f;
  if (row == 2) top = totalHeight;
  float widest = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    widest = std::max(widest, line.width);
    float x = 0;
    if (column == 1) x = (boxW - line.width) * 0.5f;
    if (column == 2) x = boxW - line.width;
    x = std::round(x);
    const float baseline = std::round(top - ascender - lineHeight * static_cast<float>(i));
    for (char32_t c : line.chars) {
      const GlyphInfo& g = font.Glyph(c, px, s.style);
      if (g.size.x > 0) {
        const glm::vec2 min(x + g.bearing.x, baseline + g.bearing.y - g.size.y);
        r.quads.push_back({min / ppu, (min + g.size) / ppu, g.uv});
      }
      x += g.advance;
    }
  }
  r.lines = static_cast<int>(lines.size());
  r.size = glm::vec2(widest, totalHeight) / ppu;
  return r;
}

bool Fits(const TextLayoutResult& r, const TextLayoutSettings& s) {
  return r.size.x <= s.boxSize.x + 0.5f && r.size.y <= s.boxSize.y + 0.5f;
}

}  // namespace

namespace {
TextLayoutResult LayoutOnce(const std::u32string& chars, const TextLayoutSettings& s) {
  TextLayoutResult r;
  if (!s.bestFit) {
    r = LayoutAtSize(chars, s, s.fontSize);
  } else {
    // Largest size at which every line fits; the smallest when nothing does, truncated then. A size is
    // judged with all its lines: one that fits only by dropping some would hide text.
    int lo = std::max(1, s.minSize), hi = std::max(lo, s.maxSize);
    TextLayoutSettings whole = s;
    whole.truncate = false;
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      if (Fits(LayoutAtSize(chars, whole, mid), s))
        lo = mid;
      else
        hi = mid - 1;
    }
    r = LayoutAtSize(chars, s, lo);
  }
  return r;
}
}  // namespace

TextLayoutResult LayoutText(std::string_view text, const TextLayoutSettings& s) {
  if (!s.font) return {};
  const std::u32string chars = DecodeUtf8(text);
  TextLayoutResult r = LayoutOnce(chars, s);
  // Rasterising may have restarted the atlas part way; lay out again so every quad is current.
  for (int retry = 0; retry < 2 && r.fontGeneration != s.font->generation(); ++retry)
    r = LayoutOnce(chars, s);
  return r;
}

glm::vec2 MeasureText(std::string_view text, const TextLayoutSettings& settings) {
  TextLayoutSettings s = settings;
  s.wrap = false;
  s.bestFit = false;
  s.truncate = false;
  return LayoutText(text, s).size;
}

}  // namespace engine
