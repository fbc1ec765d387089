#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/Color.h"

namespace engine {

enum class TextureFormat { RGBA32, Alpha8 };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

// Pixels on the CPU, rows bottom to top. Apply() marks them for upload; the renderer uploads a texture the
// first time it draws it and again after every Apply.
class Texture2D : public Object {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32,
            std::string name = "Texture2D");
  // Pixels made on first use: `paint` runs (on cleared pixels) the first time they are read or written, so
  // art made in code costs nothing until it is drawn, and a headless run never pays for it.
  using Painter = std::function<void(Texture2D&)>;
  Texture2D(int width, int height, TextureFormat format, std::string name, Painter paint);
  ~Texture2D() override;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  int bytesPerPixel() const { return format_ == TextureFormat::RGBA32 ? 4 : 1; }

  // Bilinear samples the nearest mip level, trilinear blends two (twice the work on a software rasteriser).
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Clamp;
  bool mipmaps = true;  // made on upload; off for textures drawn 1:1 that change often (the glyph atlas)

  Color GetPixel(int x, int y) const;  // clamped to the edges; alpha textures read as white with alpha
  Color GetPixelBilinear(float u, float v) const;
  void SetPixel(int x, int y, const Color& c);
  void Fill(const Color& c);
  std::vector<std::uint8_t>& pixels() {
    Realize();
    return pixels_;
  }
  const std::vector<std::uint8_t>& pixels() const {
    Realize();
    return pixels_;
  }
  // Changes the size; the pixels are cleared.
  void Resize(int width, int height);

  void Apply() { ++version_; }
  std::uint64_t version() const { return version_; }

  // A PNG (or any format stb reads) from a file; absent when it cannot be read (the reason is logged).
  static std::shared_ptr<Texture2D> Load(const std::filesystem::path& path);
  bool EncodeToPNG(const std::filesystem::path& path) const;
  // A 1 × 1 white texture, shared.
  static const std::shared_ptr<Texture2D>& White();

 private:
  void Realize() const {
    if (paint_) PaintNow();
  }
  void PaintNow() const;

  int width_, height_;
  TextureFormat format_;
  mutable std::vector<std::uint8_t> pixels_;
  mutable Painter paint_;
  std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture2D>;

// A region of a texture drawn by interface images; the border (left, bottom, right, top, in pixels) marks
// the edges that stay unscaled in sliced drawing.
struct Sprite {
  TexturePtr texture;
  glm::vec4 rect{0.0f};    // x, y, width, height in pixels; zero size means the whole texture
  glm::vec4 border{0.0f};  // left, bottom, right, top
  float pixelsPerUnit = 100.0f;
  std::string name;

  static std::shared_ptr<Sprite> Create(TexturePtr texture, glm::vec4 border = glm::vec4(0.0f),
                                        std::string name = {});
  glm::vec4 textureRect() const;  // the rect, with zero size replaced by the whole texture
  glm::vec2 size() const { return {textureRect().z, textureRect().w}; }
};

using SpritePtr = std::shared_ptr<Sprite>;

// PNG files from RGBA rows given top to bottom (as screenshots and files store them).
bool WritePng(const std::filesystem::path& path, int width, int height, const std::uint8_t* rgbaTopDown);

}  // namespace engine
