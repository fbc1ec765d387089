#include "engine/render/MipChain.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Where a texel centre of the smaller level falls among the texels of the larger one: the pair of
// neighbours to blend and the weight of the second, in 256ths.
struct Tap {
  int first, second, weight;
};

std::vector<Tap> Taps(int from, int to) {
  std::vector<Tap> taps(static_cast<std::size_t>(to));
  const float scale = static_cast<float>(from) / static_cast<float>(to);
  for (int i = 0; i < to; ++i) {
    const float u = (static_cast<float>(i) + 0.5f) * scale - 0.5f;
    const float base = std::floor(u);
    const int a = static_cast<int>(base);
    taps[static_cast<std::size_t>(i)] = {std::clamp(a, 0, from - 1), std::clamp(a + 1, 0, from - 1),
                                         static_cast<int>(std::lround((u - base) * 256.0f))};
  }
  return taps;
}

// Blends as a software rasteriser's bilinear filter does on bytes: 8-bit weights, rounded at each step.
int Lerp(int p, int q, int weight) {
  return p + (((q - p) * weight + 128) >> 8);
}

MipLevel Halve(const std::uint8_t* above, int width, int height, int channels) {
  MipLevel level;
  level.width = std::max(width / 2, 1);
  level.height = std::max(height / 2, 1);
  level.pixels.resize(static_cast<std::size_t>(level.width) * level.height * channels);
  std::uint8_t* out = level.pixels.data();
  const auto row = [&](int y) { return above + static_cast<std::size_t>(y) * width * channels; };
  if (width % 2 == 0 && height % 2 == 0) {  // every texel between the four under it, at equal weights
    for (int y = 0; y < level.height; ++y) {
      const std::uint8_t *a = row(2 * y), *b = row(2 * y + 1);
      for (int x = 0; x < level.width * channels; ++x) {
        const int i = (x / channels) * 2 * channels + x % channels;
        const int bottom = (a[i] + a[i + channels] + 1) >> 1, top = (b[i] + b[i + channels] + 1) >> 1;
        *out++ = static_cast<std::uint8_t>((bottom + top + 1) >> 1);
      }
    }
    return level;
  }
  const std::vector<Tap> xs = Taps(width, level.width), ys = Taps(height, level.height);
  for (const Tap& ty : ys) {
    const std::uint8_t *a = row(ty.first), *b = row(ty.second);
    for (const Tap& tx : xs)
      for (int c = 0; c < channels; ++c) {
        const auto across = [&](const std::uint8_t* r) {
          return Lerp(r[tx.first * channels + c], r[tx.second * channels + c], tx.weight);
        };
        *out++ = static_cast<std::uint8_t>(Lerp(across(a), across(b), ty.weight));
      }
  }
  return level;
}

}  // namespace

std::vector<MipLevel> MipChain(const std::uint8_t* pixels, int width, int height, int channels) {
  std::vector<MipLevel> chain;
  if (!pixels || width <= 0 || height <= 0 || channels <= 0) return chain;
  while (width > 1 || height > 1) {
    chain.push_back(Halve(pixels, width, height, channels));
    pixels = chain.back().pixels.data();
    width = chain.back().width;
    height = chain.back().height;
  }
  return chain;
}

}  // namespace engine
