#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// One smaller picture of a texture's mipmap chain: rows bottom to top, as the texture's own pixels.
struct MipLevel {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// The levels below the full picture, down to 1 × 1, each half the size of the one above (rounded down,
// at least 1), filtered as a linear blit from the level above would: every texel samples that level
// bilinearly at its centre (on bytes, rounding after each of the two blends, as llvmpipe does), which for
// even sizes is the mean of the 2 × 2 texels under it. `channels`
// bytes per texel. The renderer uploads these instead of asking the driver to make them, since a software
// driver makes each level with a draw (and compiles the shaders for it before the first frame).
std::vector<MipLevel> MipChain(const std::uint8_t* pixels, int width, int height, int channels);

}  // namespace engine
