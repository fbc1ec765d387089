#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/backend/GL.h"
#include "engine/backend/Window.h"
#include "engine/render/MipChain.h"

namespace {

// The chain made on the CPU against the one the GL driver makes from the same picture: every level the same
// size and every byte within one step of rounding. Noise, so a texel taken from the wrong neighbour shows.
TEST(MipChain, MatchesTheLevelsTheDriverMakes) {
  const char* x11 = std::getenv("DISPLAY");
  if (!x11 || !*x11) GTEST_SKIP() << "no display: run under Xvfb (scripts/test does)";
  auto window = engine::backend::Window::Open({"mip test", 64, 64, false});
  ASSERT_NE(window, nullptr);
  struct Case {
    int width, height, channels;
  };
  // Square and even; uneven levels (41 to 20, 25 to 12); a single row; one byte per texel.
  const Case cases[] = {{64, 64, 4}, {164, 100, 4}, {37, 1, 4}, {50, 12, 1}};
  std::mt19937 random(7);
  for (const Case& c : cases) {
    const std::string name =
        std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.channels);
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(c.width) * c.height * c.channels);
    for (auto& b : picture) b = static_cast<std::uint8_t>(random());
    const GLenum format = c.channels == 4 ? GL_RGBA : GL_RED;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, c.channels == 4 ? GL_RGBA8 : GL_R8, c.width, c.height, 0, format,
                 GL_UNSIGNED_BYTE, picture.data());
    glGenerateMipmap(GL_TEXTURE_2D);

    const std::vector<engine::MipLevel> chain =
        engine::MipChain(picture.data(), c.width, c.height, c.channels);
    GLint levels = 0;  // below the full picture
    for (GLint w = 0;; ++levels) {
      glGetTexLevelParameteriv(GL_TEXTURE_2D, levels + 1, GL_TEXTURE_WIDTH, &w);
      if (w == 0) break;
    }
    ASSERT_EQ(chain.size(), static_cast<std::size_t>(levels)) << name;
    for (std::size_t k = 0; k < chain.size(); ++k) {
      const engine::MipLevel& level = chain[k];
      GLint w = 0, h = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, static_cast<GLint>(k + 1), GL_TEXTURE_WIDTH, &w);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, static_cast<GLint>(k + 1), GL_TEXTURE_HEIGHT, &h);
      ASSERT_EQ(level.width, w) << name << " level " << k + 1;
      ASSERT_EQ(level.height, h) << name << " level " << k + 1;
      std::vector<std::uint8_t> driver(level.pixels.size());
      glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(k + 1), format, GL_UNSIGNED_BYTE, driver.data());
      int worst = 0;
      for (std::size_t i = 0; i < driver.size(); ++i)
        worst = std::max(worst, std::abs(driver[i] - level.pixels[i]));
      EXPECT_LE(worst, 1) << name << " level " << k + 1;
    }
    glDeleteTextures(1, &texture);
  }
}

}  // namespace
