/*
 * Converts colours from hex and to and from HSV, measures luminance, and evaluates gradients. A
 * gradient keeps colour and alpha keys in two separate lists, which SetKeys sorts by time;
 * Evaluate samples each list on its own and relies on that order.
 */
#include "engine/render/Color.h"

#include <cmath>

namespace engine {

Color ColorFromHex(std::uint32_t hex, bool withAlpha) {
  // Moves a six-digit value up to make room for full alpha: 0x336699 becomes 0x336699FF, which
  // reads as (0.2, 0.4, 0.6, 1).
  if (!withAlpha) hex = (hex << 8) | 0xffu;
  return Color(((hex >> 24) & 0xff) / 255.0f, ((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f,
               (hex & 0xff) / 255.0f);
}

Color ColorFromHSV(float h, float s, float v, float a) {
  // Wraps the hue, so -0.25 becomes 0.75.
  h = h - std::floor(h);
  const float c = v * s;
  const float hp = h * 6.0f;
  // x is the middle channel, rising and falling between 0 and c along the six sectors. Hue 0.5
  // with full s and v gives hp = 3, x = 1 and the colour (0, 1, 1).
  const float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
  glm::vec3 rgb;
  switch (static_cast<int>(hp)) {
    case 0:
      rgb = {c, x, 0};
      break;
    case 1:
      rgb = {x, c, 0};
      break;
    case 2:
      rgb = {0, c, x};
      break;
    case 3:
      rgb = {0, x, c};
      break;
    case 4:
      rgb = {x, 0, c};
      break;
    // Also takes hp = 6, which a tiny negative hue gives when wrapping rounds it to 1; the result
    // is then red.
    default:
      rgb = {c, 0, x};
      break;
  }
  const float m = v - c;
  return Color(rgb + glm::vec3(m), a);
}

glm::vec3 ColorToHSV(const Color& c) {
  const float maxC = std::max({c.r, c.g, c.b});
  const float minC = std::min({c.r, c.g, c.b});
  const float d = maxC - minC;
  // Greys have no hue and keep 0.
  float h = 0.0f;
  if (d > 0.0f) {
    if (maxC == c.r) {
      h = std::fmod((c.g - c.b) / d, 6.0f);
    } else if (maxC == c.g) {
      h = (c.b - c.r) / d + 2.0f;
    } else {
      // For (0.2, 0.4, 0.6), d is 0.4 and h is -0.5 + 4 = 3.5, then 3.5 / 6 = 0.583.
      h = (c.r - c.g) / d + 4.0f;
    }
    h /= 6.0f;
    // Red with more blue than green comes out negative and wraps to the upper end.
    if (h < 0.0f) h += 1.0f;
  }
  return {h, maxC > 0.0f ? d / maxC : 0.0f, maxC};
}

float Luminance(const Color& c) {
  // Undoes the sRGB curve first, as the weights hold for linear light.
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

Gradient::Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
  SetKeys(std::move(colors), std::move(alphas));
}

Gradient Gradient::Between(const Color& from, const Color& to) {
  return Gradient({{glm::vec3(from), 0.0f}, {glm::vec3(to), 1.0f}}, {{from.a, 0.0f}, {to.a, 1.0f}});
}

void Gradient::SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
  colors_ = std::move(colors);
  alphas_ = std::move(alphas);
  std::sort(colors_.begin(), colors_.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::sort(alphas_.begin(), alphas_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

namespace {
template <class Key, class Get>
auto Sample(const std::vector<Key>& keys, float t, Get get, decltype(get(keys[0])) fallback) {
  if (keys.empty()) return fallback;
  // Times before the first key or after the last take that key's value; nothing is extrapolated.
  if (t <= keys.front().time) return get(keys.front());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
      return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
    }
  }
  return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
  // A list without keys falls back to white or to full alpha.
  const glm::vec3 rgb = Sample(
      colors_, t, [](const ColorKey& k) { return k.color; }, glm::vec3(1.0f));
  const float a = Sample(
      alphas_, t, [](const AlphaKey& k) { return k.alpha; }, 1.0f);
  return Color(rgb, a);
}

}  // namespace engine
