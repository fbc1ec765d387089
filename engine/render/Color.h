#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Colours are RGBA floats in [0, 1], non-linear (the values a designer picks); lit shaders convert.
using Color = glm::vec4;

namespace Colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
inline constexpr Color gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color blue{0, 0, 1, 1};
inline constexpr Color yellow{1, 0.92f, 0.016f, 1};
inline constexpr Color magenta{1, 0, 1, 1};
}  // namespace Colors

// 0xRRGGBB (opaque) or 0xRRGGBBAA when withAlpha.
Color ColorFromHex(std::uint32_t hex, bool withAlpha = false);
// Hue in [0, 1), saturation and value in [0, 1].
Color ColorFromHSV(float h, float s, float v, float a = 1.0f);
glm::vec3 ColorToHSV(const Color& c);
// Relative luminance of the sRGB colour (0 black, 1 white).
float Luminance(const Color& c);

// Colour keys and alpha keys along [0, 1], evaluated by linear blending between neighbours.
class Gradient {
 public:
  struct ColorKey {
    glm::vec3 color;
    float time;
  };
  struct AlphaKey {
    float alpha;
    float time;
  };

  Gradient() = default;
  Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);
  // A gradient from one colour to another, alpha included.
  static Gradient Between(const Color& from, const Color& to);

  void SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);
  Color Evaluate(float time) const;
  bool empty() const { return colors_.empty() && alphas_.empty(); }

 private:
  std::vector<ColorKey> colors_;
  std::vector<AlphaKey> alphas_;
};

}  // namespace engine
