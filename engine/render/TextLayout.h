#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Font.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct TextLayoutSettings {
  Font* font = nullptr;
  int fontSize = 14;           // in layout units
  float pixelsPerUnit = 1.0f;  // glyphs are rasterised at fontSize × pixelsPerUnit pixels
  FontStyle style = FontStyle::Normal;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  glm::vec2 boxSize{0.0f};  // the box the text is placed in, from (0, 0) to boxSize, y up
  bool wrap = true;         // wrap lines at the box width
  bool truncate = false;    // drop lines that overflow the box vertically
  bool bestFit = false;     // the largest size in [minSize, maxSize] that fits the box
  int minSize = 10;
  int maxSize = 40;
};

struct GlyphQuad {
  glm::vec2 min, max;  // layout units, in the box's frame
  glm::vec4 uv;        // u0, v0, u1, v1 in the font atlas
};

struct TextLayoutResult {
  std::vector<GlyphQuad> quads;
  glm::vec2 size{0.0f};  // width of the widest line, height of the lines
  int fontSize = 0;      // the size used (differs from the asked one with best fit)
  int lines = 0;
  int fontGeneration = 0;
};

// Places the glyphs of a UTF-8 text in a box: lines break at '\n', and with wrapping at spaces and between
// CJK characters, never before closing punctuation nor after opening punctuation; a wrapped line is never
// left with a single character when the line before can spare one.
TextLayoutResult LayoutText(std::string_view text, const TextLayoutSettings& settings);
// Width and height the text wants without wrapping (preferred size).
glm::vec2 MeasureText(std::string_view text, const TextLayoutSettings& settings);

}  // namespace engine
