#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/ProceduralArt.h"
#include "game/scene/GameArt.h"

namespace {

using namespace engine;

TEST(NumberPictures, WhiteDigitsWithADarkOutlineOnClear) {
  for (int id = 0; id < GameArt::kNumberPictureCount; ++id) {
    const TexturePtr t = GameArt::NumberPicture(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, GameArt::NumberPicture(id));  // made once
    int white = 0, dark = 0, clear = 0;
    glm::vec2 inkMin(1e9f), inkMax(-1e9f);
    for (int y = 0; y < t->height(); ++y)
      for (int x = 0; x < t->width(); ++x) {
        const Color c = t->GetPixel(x, y);
        if (c.a < 0.05f) ++clear;
        if (c.a > 0.9f && Luminance(c) > 0.9f) ++white;
        if (c.a > 0.9f && Luminance(c) < 0.05f) ++dark;
        if (c.a > 0.5f) {
          inkMin = glm::min(inkMin, glm::vec2(x, y));
          inkMax = glm::max(inkMax, glm::vec2(x, y));
        }
      }
    const std::string what = "picture of " + std::to_string(2 << id);
    EXPECT_GT(white, 1500) << what;
    EXPECT_GT(dark, 1000) << what;
    EXPECT_GT(clear, t->width() * t->height() / 4) << what;
    // Centred, and large: the ink spans most of the width for long numbers, most of the height for short.
    const glm::vec2 centre = (inkMin + inkMax) * 0.5f;
    EXPECT_NEAR(centre.x, 128.0f, 6.0f) << what;
    EXPECT_NEAR(centre.y, 128.0f, 8.0f) << what;
    EXPECT_GT(std::max(inkMax.x - inkMin.x, inkMax.y - inkMin.y), 150.0f) << what;
    // Long numbers are narrowed to stand tall enough to read on a small ball, outline and all inside.
    EXPECT_GT(inkMax.y - inkMin.y, 125.0f) << what;
    EXPECT_GT(inkMin.x, 2.0f) << what;
    EXPECT_LT(inkMax.x, t->width() - 3.0f) << what;
  }
  EXPECT_EQ(GameArt::NumberPicture(12), nullptr);
  EXPECT_EQ(GameArt::NumberPicture(-1), nullptr);
}

// Brettel-style projection of what a viewer without red or green cones sees (on linear RGB).
glm::vec3 AsSeenWithout(const Color& c, bool protan) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  const glm::vec3 rgb(lin(c.r), lin(c.g), lin(c.b));
  const glm::mat3 protanopia(0.152286f, 0.114503f, -0.003882f, 1.052583f, 0.786281f, -0.048116f, -0.204868f,
                             0.099216f, 1.051998f);
  const glm::mat3 deuteranopia(0.367322f, 0.280085f, -0.011820f, 0.860646f, 0.672501f, 0.042940f, -0.227968f,
                               0.047413f, 0.968881f);
  return (protan ? protanopia : deuteranopia) * rgb;
}

TEST(BallColours, NeighboursOnTheLadderStayApartForWeakColourVision) {
  const auto& colors = GameArt::BallColors();
  for (int i = 0; i < GameArt::kBallColorCount; ++i) {
    EXPECT_EQ(GameArt::BallColor(i), colors[static_cast<std::size_t>(i)]);
    EXPECT_EQ(GameArt::BallColor(i + 10),
              colors[static_cast<std::size_t>(i)]);  // 2048 shares 2's colour
    for (int j = i + 1; j < GameArt::kBallColorCount; ++j) {
      const Color& a = colors[static_cast<std::size_t>(i)];
      const Color& b = colors[static_cast<std::size_t>(j)];
      EXPECT_GT(glm::distance(glm::vec3(a), glm::vec3(b)), 0.2f) << i << " vs " << j;
      for (bool protan : {true, false}) {
        const float d = glm::distance(AsSeenWithout(a, protan), AsSeenWithout(b, protan));
        // Balls next to each other on the ladder (2 and 4, 4 and 8 …) must differ the most.
        EXPECT_GT(d, j == i + 1 ? 0.08f : 0.03f) << i << " vs " << j << (protan ? " protan" : " deutan");
      }
    }
  }
}

TEST(Icons, EveryNamedIconIsDrawnAndAnUnknownOneIsNot) {
  for (const auto& name : GameArt::IconNames()) {
    const TexturePtr t = GameArt::Icon(name);
    ASSERT_NE(t, nullptr) << name;
    int opaque = 0;
    for (int y = 0; y < t->height(); ++y)
      for (int x = 0; x < t->width(); ++x) opaque += t->GetPixel(x, y).a > 0.5f;
    EXPECT_GT(opaque, 2000) << name;
    EXPECT_LT(opaque, t->width() * t->height()) << name;  // a shape, not a filled square
  }
  EXPECT_EQ(GameArt::Icon("no such icon"), nullptr);
  const SpritePtr panel = ProceduralArt::RoundedRectSprite(24);
  EXPECT_EQ(panel->border, glm::vec4(25.0f));
  EXPECT_EQ(panel->texture->GetPixel(0, 0).a, 0.0f);  // the corner is rounded away
  EXPECT_EQ(panel->texture->GetPixel(25, 25).a, 1.0f);
}

}  // namespace
