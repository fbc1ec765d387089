/*
 * Draws small textures and sprites in code: falloff and particle pictures are computed texel by
 * texel, while shapes and text go through ArtPainter. Except for text pictures, textures pass
 * through one keyed cache that lasts for the whole run, so callers share them. The rounded, shadow
 * and circle sprites are created anew on each call around a cached texture.
 */
#include "engine/render/ProceduralArt.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/ArtPainter.h"
#include "engine/render/Font.h"

namespace engine::ProceduralArt {

// The map is allocated and not freed, so cached textures live until the process ends. A make that
// returns null leaves the slot empty, and the next call with that key tries again. References into
// a std::map survive insertions, so make may itself call Cached.
TexturePtr Cached(const std::string& key, const std::function<TexturePtr()>& make) {
  static auto* cache = new std::map<std::string, TexturePtr>();
  auto& slot = (*cache)[key];
  if (!slot) slot = make();
  return slot;
}

TexturePtr FalloffTexture() {
  return Cached("falloff", [] {
    auto t = std::make_shared<Texture2D>(64, 1, TextureFormat::RGBA32, "Falloff");
    for (int x = 0; x < 64; ++x) {
      const float u = (x + 0.5f) / 64.0f;
      // Sampled at texel centres: x = 47 gives u = 0.742 and alpha 1, x = 48 gives about 0.97, and
      // x = 63 still has about 0.03.
      const float a = u < 0.75f ? 1.0f : std::clamp(1.0f - (u - 0.75f) / 0.25f, 0.0f, 1.0f);
      t->SetPixel(x, 0, Color(1, 1, 1, a));
    }
    t->filterMode = FilterMode::Bilinear;
    return t;
  });
}

TexturePtr SoftDot() {
  return Cached("softdot", [] {
    auto t = std::make_shared<Texture2D>(64, 64, TextureFormat::RGBA32, "SoftDot");
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(32.0f)) / 32.0f;
        const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
        // The smoothstep curve flattens the slope at the centre and rim: halfway out alpha is 0.5,
        // at three quarters 0.16. Corners lie beyond distance 1 and were clamped to 0.
        t->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
      }
    return t;
  });
}

TexturePtr Sparkle() {
  return Cached("sparkle", [] {
    auto t = std::make_shared<Texture2D>(64, 64, TextureFormat::RGBA32, "Sparkle");
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const glm::vec2 d = (glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(32.0f)) / 32.0f;
        const float r = glm::length(d);
        // Each product is one arm: it falls to zero 4 texels from its axis (1/8 of 32) and fades
        // linearly towards the picture's edge.
        const float rays =
            std::max(0.0f, 1.0f - std::abs(d.x) * 8.0f) * std::max(0.0f, 1.0f - std::abs(d.y)) +
            std::max(0.0f, 1.0f - std::abs(d.y) * 8.0f) * std::max(0.0f, 1.0f - std::abs(d.x));
        const float core = std::clamp(1.0f - r * 2.2f, 0.0f, 1.0f);
        t->SetPixel(x, y, Color(1, 1, 1, std::clamp(rays * 0.9f + core, 0.0f, 1.0f)));
      }
    return t;
  });
}

TexturePtr GuideLine() {
  return Cached("guide", [] {
    auto t = ArtPainter::Deferred("GuideLine", 64, 32, [](ArtPainter& art) {
      art.Fill(ArtPainter::Segment({20, 16}, {44, 16}, 7), Colors::white);
    });
    t->wrapMode = TextureWrapMode::Repeat;
    return t;
  });
}

SpritePtr RoundedRectSprite(int radius) {
  radius = std::clamp(radius, 1, 128);
  // Radius 24 gives size 52 with borders of 25, which leaves 2 texels in the middle to stretch.
  // Clamping comes first, so radius 0 and 1 share one key.
  const int size = radius * 2 + 4;
  auto t = Cached("rrect" + std::to_string(radius), [&] {
    return ArtPainter::Deferred("RoundedRect", size, size, [size, radius](ArtPainter& art) {
      art.Fill(
          ArtPainter::RoundedRect(glm::vec2(size * 0.5f), glm::vec2(size * 0.5f), static_cast<float>(radius)),
          Colors::white);
    });
  });
  const float b = static_cast<float>(radius + 1);
  return Sprite::Create(t, glm::vec4(b), "RoundedRect");
}

SpritePtr SoftShadowSprite(int radius, int blur) {
  radius = std::clamp(radius, 1, 128);
  blur = std::clamp(blur, 1, 128);
  const int size = (radius + blur) * 2 + 4;
  // The underscore keeps pairs apart: 1 and 11 would otherwise share a key with 11 and 1.
  auto t = Cached("shadow" + std::to_string(radius) + "_" + std::to_string(blur), [&] {
    return ArtPainter::Deferred("SoftShadow", size, size, [size, radius, blur](ArtPainter& art) {
      // This works out as radius + 1, leaving blur + 1 texels around the shape for the glow. With
      // 24 and 18 the size is 88, half is 25 and the border 43.
      const glm::vec2 half(size * 0.5f - blur - 1);
      art.Glow(ArtPainter::RoundedRect(glm::vec2(size * 0.5f), half, static_cast<float>(radius)),
               Colors::white, static_cast<float>(blur));
    });
  });
  const float b = static_cast<float>(radius + blur + 1);
  return Sprite::Create(t, glm::vec4(b), "SoftShadow");
}

SpritePtr CircleSprite() {
  auto t = Cached("circle", [] {
    return ArtPainter::Deferred("Circle", 64, 64, [](ArtPainter& art) {
      art.Fill(ArtPainter::Circle({32, 32}, 31), Colors::white);
    });
  });
  return Sprite::Create(t, glm::vec4(0.0f), "Circle");
}

TexturePtr TextPicture(const std::string& text, int width, int height, const Color& fill,
                       const Color& outline, float outlineWidth) {
  // Not cached: each call makes a new texture, even for the same text. The lambda copies its
  // arguments, so it doesn't depend on the caller's strings. Without a default font it paints
  // nothing.
  return ArtPainter::Deferred(text, width, height, [=](ArtPainter& art) {
    if (Font* font = Font::Default().get())
      art.Text(*font, text, {width * 0.5f, height * 0.5f}, height * 0.62f, fill, outline, outlineWidth,
               width * 0.92f);
  });
}

}  // namespace engine::ProceduralArt
