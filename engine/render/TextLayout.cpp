#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/Utf8.h"

namespace engine {
namespace {

bool IsWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

// Punctuation that may not begin a line (it stays with the character before it) and that may not end one
// (it stays with the character after it).
bool IsClosing(char32_t c) {
  return std::u32string_view(U"，。、；：？！）》」』】〉〕］｝…～·．,.;:!?)]}%\u201D\u2019").find(c) !=
         std::u32string_view::npos;
}
bool IsOpening(char32_t c) {
  return std::u32string_view(U"（《「『【〈〔［｛([{\u201C\u2018").find(c) != std::u32string_view::npos;
}

// What a line may break between: a Latin word, one CJK character, or a space; punctuation joins its
// neighbour.
struct Unit {
  std::u32string chars;
  float width = 0;
  bool space = false;
  bool newline = false;
};

std::vector<Unit> SplitUnits(Font& font, const std::u32string& text, int px, FontStyle style) {
  std::vector<Unit> units;
  auto extendsLast = [&](char32_t c) {
    if (units.empty() || units.back().space || units.back().newline) return false;
    const char32_t last = units.back().chars.back();
    if (IsClosing(c) || IsOpening(last)) return true;
    return !IsWide(c) && !IsWide(last);  // letters of one word
  };
  for (char32_t c : text) {
    if (c == U'\r') continue;
    if (c == U'\n') {
      units.emplace_back().newline = true;
      continue;
    }
    if (c != U' ' && extendsLast(c)) {
      units.back().chars.push_back(c);
    } else {
      units.emplace_back().space = c == U' ';
      units.back().chars.push_back(c);
    }
    units.back().width += font.Glyph(c, px, style).advance;
  }
  return units;
}

struct Line {
  std::vector<Unit> units;
  float width = 0;
  bool wrapped = false;  // begun by wrapping, not by a line break in the text

  void add(Unit u) {
    width += u.width;
    units.push_back(std::move(u));
  }
  // Spaces that end a line take no room.
  void trimSpaces() {
    while (!units.empty() && units.back().space) {
      width -= units.back().width;
      units.pop_back();
    }
  }
  std::size_t visibleChars() const {
    std::size_t n = 0;
    for (const Unit& u : units)
      if (!u.space) n += u.chars.size();
    return n;
  }
};

// Breaks the text into lines no wider than maxWidth (in pixels); maxWidth <= 0 means no wrapping.
std::vector<Line> BreakLines(Font& font, const std::u32string& text, int px, FontStyle style,
                             float maxWidth) {
  const bool wrapping = maxWidth > 0;
  std::vector<Line> lines(1);
  auto breakLine = [&] {
    lines.back().trimSpaces();
    lines.emplace_back().wrapped = true;
  };
  for (Unit& unit : SplitUnits(font, text, px, style)) {
    if (unit.newline) {
      lines.push_back({});
      continue;
    }
    if (wrapping && !lines.back().units.empty() && lines.back().width + unit.width > maxWidth) {
      breakLine();
      if (unit.space) continue;
    }
    if (unit.width <= maxWidth || !wrapping) {
      lines.back().add(std::move(unit));
      continue;
    }
    // A single word wider than the line is split by characters.
    for (char32_t c : unit.chars) {
      Unit piece{.chars = std::u32string(1, c), .width = font.Glyph(c, px, style).advance};
      if (!lines.back().units.empty() && lines.back().width + piece.width > maxWidth) breakLine();
      lines.back().add(std::move(piece));
    }
  }
  // A wrapped line of one character reads as a stray: the line before hands it its last piece, when that
  // leaves the line before more than one piece and the two still fit.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    Line &before = lines[i - 1], &line = lines[i];
    const auto pieces =
        std::count_if(before.units.begin(), before.units.end(), [](const Unit& u) { return !u.space; });
    if (!line.wrapped || line.visibleChars() != 1 || pieces < 2) continue;
    const Unit& last = before.units.back();
    if (line.width + last.width > maxWidth) continue;
    line.units.insert(line.units.begin(), last);
    line.width += last.width;
    before.width -= last.width;
    before.units.pop_back();
    before.trimSpaces();
  }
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
    for (const Unit& unit : line.units)
      for (char32_t c : unit.chars) {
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
