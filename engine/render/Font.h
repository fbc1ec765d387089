#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {

enum class FontStyle { Normal, Bold };

// A glyph in the atlas: its texture rectangle (u0, v0, u1, v1) and metrics in pixels at the size it was
// rasterised at (bearing: left edge and top edge from the pen position on the baseline).
struct GlyphInfo {
  glm::vec4 uv{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 bearing{0.0f};
  float advance = 0.0f;
  bool present = false;  // false: the font has no such glyph (it is drawn as nothing)
};

// A FreeType face whose glyphs are rasterised on demand, per pixel size and style, into one coverage
// atlas (an Alpha8 texture that grows, and starts over when it is full).
class Font : public Object {
 public:
  ~Font() override;
  // Absent (and an error in the log) when the file cannot be read as a font.
  static std::shared_ptr<Font> Load(const std::filesystem::path& path, int faceIndex = 0);
  // The interface font: assets/fonts/ first, else the system's CJK font, else any sans font found.
  static const std::shared_ptr<Font>& Default();
  static std::filesystem::path DefaultFontPath();

  const GlyphInfo& Glyph(char32_t codepoint, int pixelSize, FontStyle style = FontStyle::Normal);
  bool HasCharacter(char32_t codepoint) const;
  float Ascender(int pixelSize) const;
  float Descender(int pixelSize) const;  // negative: below the baseline
  float LineHeight(int pixelSize) const;

  Texture2D& atlas() { return *atlas_; }
  const TexturePtr& atlasTexture() const { return atlas_; }
  // Changes whenever glyphs already handed out move (the atlas was cleared); layouts made earlier are stale.
  int generation() const { return generation_; }

  // Coverage of a glyph as a bitmap (rows top to bottom), optionally with an outline stroke of the given
  // width in pixels around it: for pictures made from text.
  struct Bitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;  // from the pen position, y up
    float advance = 0;
    std::vector<std::uint8_t> coverage;
  };
  Bitmap Rasterize(char32_t codepoint, int pixelSize, FontStyle style, float strokeWidth = 0.0f) const;

 private:
  struct Face;
  explicit Font(std::unique_ptr<Face> face, std::string name);
  bool Pack(int w, int h, int& x, int& y);
  void Reset(int atlasSize);

  std::unique_ptr<Face> face_;
  TexturePtr atlas_;
  std::map<std::uint64_t, GlyphInfo> glyphs_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  int generation_ = 0;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace engine
