#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace engine {

// Pictures drawn in code (textures of effects and interface sprites); nothing is downloaded. Every function
// makes its picture once and hands out the same texture afterwards.
namespace ProceduralArt {

// The texture made under key, making it with make the first time.
TexturePtr Cached(const std::string& key, const std::function<TexturePtr()>& make);

// Alpha along u, full near the projector and fading out towards its far plane.
TexturePtr FalloffTexture();
// Particle textures: a soft round dot, a four-pointed sparkle.
TexturePtr SoftDot();
TexturePtr Sparkle();
// Rounded dashes along u, repeating: the aiming guide.
TexturePtr GuideLine();

// Interface sprites, white so an image's colour tints them, sliced at their corners.
SpritePtr RoundedRectSprite(int radius = 24);
SpritePtr SoftShadowSprite(int radius = 24, int blur = 18);
SpritePtr CircleSprite();
// A text picture (bold, centred, outlined), e.g. for banners.
TexturePtr TextPicture(const std::string& text, int width, int height, const Color& fill,
                       const Color& outline, float outlineWidth);

}  // namespace ProceduralArt
}  // namespace engine
