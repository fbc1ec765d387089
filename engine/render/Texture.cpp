/*
 * Stores images as bytes on the CPU, fills them on demand and moves them to and from files through
 * stb. Reads and writes of pixels first run a pending painter, if there is one. Rows lie bottom to
 * top in memory, so loading flips the image and saving reverses the rows. Writing pixels does not
 * raise the version; the caller does that with Apply, except that Resize calls it itself.
 */
#include "engine/render/Texture.h"

#include <cmath>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/Log.h"
#include "engine/render/GpuResources.h"

namespace engine {
namespace {
// Rounds to the nearest byte after clamping: 0.5 becomes 127.5 and then 128, and 1.7 becomes 255.
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, std::string name)
    : Object(std::move(name)), width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format) {
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * bytesPerPixel(), 0);
}

// Leaves pixels_ empty; until the painter runs only the size and format are known.
Texture2D::Texture2D(int width, int height, TextureFormat format, std::string name, Painter paint)
    : Object(std::move(name)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      format_(format),
      paint_(std::move(paint)) {}

void Texture2D::PaintNow() const {
  // The painter is taken out and paint_ cleared before it runs, because the painter's own SetPixel
  // or Fill calls go through Realize and would otherwise start it again without end.
  const Painter paint = std::move(paint_);
  paint_ = nullptr;
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * bytesPerPixel(), 0);
  // Only textures made with a painter get here, and those are never const objects.
  paint(const_cast<Texture2D&>(*this));
}

Texture2D::~Texture2D() {
  GpuResources::Released(GetInstanceID());
}

void Texture2D::Resize(int width, int height) {
  // A painter that has not run yet is dropped; left in place, it would draw over the cleared
  // pixels at the next access.
  paint_ = nullptr;
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * bytesPerPixel(), 0);
  Apply();
}

Color Texture2D::GetPixel(int x, int y) const {
  Realize();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // In an RGBA texture 4 pixels wide, (1, 2) starts at byte (2 × 4 + 1) × 4 = 36. The cast makes
  // the product size_t, so large textures don't overflow int.
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * bytesPerPixel();
  if (format_ == TextureFormat::Alpha8) return {1, 1, 1, pixels_[i] / 255.0f};
  return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Pixel centres lie at half steps, hence the -0.5: with width 4, u = 0.5 gives x = 1.5, an even
  // mix of columns 1 and 2. At u = 0, x is -0.5 and floor gives column -1, which GetPixel clamps
  // to 0, so the edge colour comes back. wrapMode plays no part here.
  const float x = u * width_ - 0.5f, y = v * height_ - 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  const Color a = glm::mix(GetPixel(x0, y0), GetPixel(x0 + 1, y0), fx);
  const Color b = glm::mix(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), fx);
  return glm::mix(a, b, fy);
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  Realize();
  // Writes outside the texture are ignored, whereas GetPixel clamps to the nearest edge.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * bytesPerPixel();
  if (format_ == TextureFormat::Alpha8) {
    pixels_[i] = ToByte(c.a);
    return;
  }
  pixels_[i] = ToByte(c.r);
  pixels_[i + 1] = ToByte(c.g);
  pixels_[i + 2] = ToByte(c.b);
  pixels_[i + 3] = ToByte(c.a);
}

void Texture2D::Fill(const Color& c) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::filesystem::path& path) {
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load(1);
  // The final 4 asks stb for RGBA whatever the file holds, so the buffer is w × h × 4 bytes; n
  // only receives the file's own channel count.
  std::uint8_t* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  if (!data) {
    Debug::LogError(fmt::format("Could not load the image {0}: {1}", path.string(), stbi_failure_reason()));
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, path.stem().string());
  std::copy(data, data + static_cast<std::size_t>(w) * h * 4, tex->pixels().begin());
  stbi_image_free(data);
  return tex;
}

bool Texture2D::EncodeToPNG(const std::filesystem::path& path) const {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const Color c = GetPixel(x, y);
      // PNG rows run top to bottom: with height 3, row 0 in memory goes to row 2 of the output.
      // Going through GetPixel also lets an Alpha8 texture be saved, as white with its alpha.
      std::uint8_t* p = &rows[(static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4];
      p[0] = ToByte(c.r);
      p[1] = ToByte(c.g);
      p[2] = ToByte(c.b);
      p[3] = ToByte(c.a);
    }
  return WritePng(path, width_, height_, rows.data());
}

const std::shared_ptr<Texture2D>& Texture2D::White() {
  static auto* white = [] {
    auto t = std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA32, "White");
    t->Fill(Colors::white);
    return new std::shared_ptr<Texture2D>(std::move(t));
  }();
  return *white;
}

bool WritePng(const std::filesystem::path& path, int width, int height, const std::uint8_t* rgbaTopDown) {
  std::error_code ec;
  // The error code keeps a failure to create directories from throwing; if the folder is then
  // missing, the write below fails and is logged.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (!stbi_write_png(path.string().c_str(), width, height, 4, rgbaTopDown, width * 4)) {
    Debug::LogError(fmt::format("Could not write the image {0}", path.string()));
    return false;
  }
  return true;
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, glm::vec4 border, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->border = border;
  s->name = std::move(name);
  return s;
}

// Without a texture or a rect of its own the result is 1 × 1, so size() is not zero. A rect with
// only one positive side counts as unset.
glm::vec4 Sprite::textureRect() const {
  if (rect.z > 0 && rect.w > 0) return rect;
  return texture ? glm::vec4(0, 0, texture->width(), texture->height()) : glm::vec4(0, 0, 1, 1);
}

}  // namespace engine
