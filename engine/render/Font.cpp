/*
 * Draws characters with FreeType into coverage pixels. Glyph answers from a cache and, on a miss,
 * loads the outline through the face, renders it, packs it into the atlas and stores its metrics
 * and texture rectangle. When the atlas has no room it is enlarged or restarted, which empties the
 * cache and raises the generation. Rasterize loads through the same face but returns a bitmap of
 * its own and leaves cache and atlas alone. Both read the face's single glyph slot, so its
 * contents must be used before the next load.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l)) Debug::LogError("FreeType could not start");
    return l;
  }();
  return lib;
}

constexpr int kFirstAtlasSize = 1024;
constexpr int kLargestAtlasSize = 4096;

// Style sits in the low 4 bits, size in the next 12 and the character from bit 24 up, so the
// fields cannot overlap. 'A' (0x41) at 16 pixels in bold gives 0x41000101.
std::uint64_t GlyphKey(char32_t cp, int size, FontStyle style) {
  return (static_cast<std::uint64_t>(cp) << 24) | (static_cast<std::uint64_t>(size & 0xfff) << 4) |
         static_cast<std::uint64_t>(style);
}

}  // namespace

struct Font::Face {
  FT_Face face = nullptr;
  int currentSize = -1;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
  void SetSize(int px) {
    if (px == currentSize) return;
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(px, 1)));
    currentSize = px;
  }
  // Loads the glyph's outline at the size, emboldened for bold.
  bool LoadOutline(char32_t cp, int px, FontStyle style) {
    SetSize(px);
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    // Index 0 is the font's missing-glyph shape; refusing it lets the caller record the character
    // as absent. A space is let through.
    if (index == 0 && cp != ' ') return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT)) return false;
    if (style == FontStyle::Bold && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      // Outline units are 1/64 pixel, so this is a twentieth of the size: 40 pixels give 128
      // units, or 2 pixels. The advance grows by as much, or bold letters would crowd each other.
      const FT_Pos strength = static_cast<FT_Pos>(px * 64 / 20);
      FT_Outline_Embolden(&face->glyph->outline, strength);
      face->glyph->advance.x += strength;
    }
    return true;
  }
};

Font::Font(std::unique_ptr<Face> face, std::string name) : Object(std::move(name)), face_(std::move(face)) {
  atlas_ = std::make_shared<Texture2D>(kFirstAtlasSize, kFirstAtlasSize, TextureFormat::Alpha8, "FontAtlas");
  atlas_->filterMode = FilterMode::Bilinear;
  atlas_->mipmaps = false;  // interface text is drawn at the size it was rasterised at
}

// Defined here because the unique_ptr can only delete Face where that type is complete.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, int faceIndex) {
  auto face = std::make_unique<Face>();
  if (!Library() || FT_New_Face(Library(), path.string().c_str(), faceIndex, &face->face)) {
    Debug::LogError(fmt::format("Could not load the font {0}", path.string()));
    return nullptr;
  }
  return std::shared_ptr<Font>(new Font(std::move(face), path.stem().string()));
}

std::filesystem::path Font::DefaultFontPath() {
  std::error_code ec;
  const auto dir = Resources::AssetsDirectory() / "fonts";
  if (std::filesystem::is_directory(dir, ec)) {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
      const auto ext = e.path().extension().string();
      if (ext == ".ttf" || ext == ".ttc" || ext == ".otf") found.push_back(e.path());
    }
    // Directory order is unspecified; sorting makes the choice the same on each run.
    std::sort(found.begin(), found.end());
    if (!found.empty()) return found.front();
  }
  for (const char* p :
       {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
    if (std::filesystem::exists(p, ec)) return p;
  return {};
}

const std::shared_ptr<Font>& Font::Default() {
  static auto* font = [] {
    const auto path = DefaultFontPath();
    FontPtr f;
    if (path.empty()) {
      Debug::LogError("No font found for text: install fonts-wqy-microhei");
    } else {
      f = Load(path);
    }
    // The pointer itself is never freed, so the font outlives other statics at exit. A failed load
    // is kept too: later calls return the same null without trying again.
    return new FontPtr(std::move(f));
  }();
  return *font;
}

bool Font::HasCharacter(char32_t cp) const {
  return FT_Get_Char_Index(face_->face, cp) != 0;
}

float Font::Ascender(int px) const {
  const FT_Face f = face_->face;
  // Font units scale by size over em: 1900 units in an em of 2048 at 32 pixels give 29.69.
  return static_cast<float>(f->ascender) * px / f->units_per_EM;
}
float Font::Descender(int px) const {
  const FT_Face f = face_->face;
  return static_cast<float>(f->descender) * px / f->units_per_EM;
}
float Font::LineHeight(int px) const {
  const FT_Face f = face_->face;
  return static_cast<float>(f->height) * px / f->units_per_EM;
}

void Font::Reset(int size) {
  atlas_->Resize(size, size);
  glyphs_.clear();
  shelfX_ = shelfY_ = 1;
  shelfHeight_ = 0;
  ++generation_;
}

// Fills shelves from left to right and starts a new one beyond the tallest glyph of the last. In a
// 1024 atlas with shelfX_ at 1010, a glyph 20 wide would need 1031, so it moves to x = 1. The
// one-pixel gaps keep bilinear sampling from picking up a neighbour.
bool Font::Pack(int w, int h, int& x, int& y) {
  const int size = atlas_->width();
  if (w + 2 > size || h + 2 > size) return false;
  if (shelfX_ + w + 1 > size) {
    shelfX_ = 1;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 1 > size) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// The returned reference stays valid until a later miss resets the atlas and clears the map.
// Characters the font lacks are cached as well, with present false, so they are not looked up
// again.
const GlyphInfo& Font::Glyph(char32_t cp, int px, FontStyle style) {
  px = std::clamp(px, 1, 512);
  const auto key = GlyphKey(cp, px, style);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  GlyphInfo info;
  if (face_->LoadOutline(cp, px, style)) {
    FT_GlyphSlot slot = face_->face->glyph;
    info.advance = slot->advance.x / 64.0f;
    info.present = true;
    // A glyph without ink, such as a space, keeps its advance and takes no atlas room.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.width > 0 &&
        slot->bitmap.rows > 0) {
      const int w = static_cast<int>(slot->bitmap.width), h = static_cast<int>(slot->bitmap.rows);
      int x = 0, y = 0;
      if (!Pack(w, h, x, y)) {
        // Full: grow, or start over at the largest size; text laid out earlier notices the new generation.
        const int next = std::min(atlas_->width() * 2, kLargestAtlasSize);
        // The size goes 1024, 2048, 4096; at 4096 it stays the same and the atlas is only emptied.
        Reset(next);
        if (!Pack(w, h, x, y)) return glyphs_[key] = info;
      }
      // Atlas rows run bottom to top; the bitmap's first row is its top.
      auto& pixels = atlas_->pixels();
      // Read after packing, since a reset may have changed the width.
      const int size = atlas_->width();
      for (int row = 0; row < h; ++row) {
        const std::uint8_t* src = slot->bitmap.buffer + row * slot->bitmap.pitch;
        std::copy(src, src + w, pixels.begin() + static_cast<std::ptrdiff_t>((y + h - 1 - row) * size + x));
      }
      atlas_->Apply();
      info.size = {w, h};
      info.bearing = {slot->bitmap_left, slot->bitmap_top};
      info.uv = {static_cast<float>(x) / size, static_cast<float>(y) / size, static_cast<float>(x + w) / size,
                 static_cast<float>(y + h) / size};
    }
  }
  return glyphs_[key] = info;
}

Font::Bitmap Font::Rasterize(char32_t cp, int px, FontStyle style, float strokeWidth) const {
  Bitmap out;
  if (!face_->LoadOutline(cp, px, style)) return out;
  FT_Glyph glyph = nullptr;
  // Takes a copy detached from the slot, which the stroker and the bitmap conversion can then
  // replace.
  if (FT_Get_Glyph(face_->face->glyph, &glyph)) return out;
  out.advance = face_->face->glyph->advance.x / 64.0f;
  if (strokeWidth > 0.0f && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Stroker stroker = nullptr;
    FT_Stroker_New(Library(), &stroker);
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(strokeWidth * 64.0f), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);  // the outside border: glyph plus its outline
    FT_Stroker_Done(stroker);
  }
  // On success the outline is freed and the pointer now holds the bitmap glyph, so the one
  // FT_Done_Glyph below serves both outcomes.
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
    auto* bmp = reinterpret_cast<FT_BitmapGlyph>(glyph);
    out.width = static_cast<int>(bmp->bitmap.width);
    out.height = static_cast<int>(bmp->bitmap.rows);
    out.left = bmp->left;
    out.top = bmp->top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int row = 0; row < out.height; ++row)
      std::copy(bmp->bitmap.buffer + row * bmp->bitmap.pitch,
                bmp->bitmap.buffer + row * bmp->bitmap.pitch + out.width,
                out.coverage.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
  }
  FT_Done_Glyph(glyph);
  return out;
}

}  // namespace engine
