#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ArtPainter.h"

namespace {

using engine::ArtPainter;
using engine::Color;

std::vector<std::uint8_t> Pixels(const ArtPainter& art) {
  return art.ToTexture("art")->pixels();
}

// The same shape without its box: filled over the whole picture.
ArtPainter::Shape Unboxed(const ArtPainter::Shape& s) {
  return [s](glm::vec2 p) { return s(p); };
}

// Painting visits only the pixels near a shape's box and passes over blocks far outside or deep inside it:
// each shape, its combinations and their glows come out exactly as the same distances painted pixel by pixel
// over the whole picture.
TEST(ArtPainter, ShapesPaintTheSamePixelsWithTheirBoxesAsWithout) {
  using A = ArtPainter;
  const std::vector<std::pair<std::string, A::Shape>> shapes = {
      {"circle", A::Circle({30.2f, 33.7f}, 12.5f)},
      {"ring", A::Ring({32, 32}, 20, 3)},
      {"rounded rect", A::RoundedRect({20, 40}, {14, 6}, 3)},
      {"segment", A::Segment({5, 60}, {58, 9}, 2.5f)},
      {"star", A::Star({32, 30}, 25, 11, 5, 17)},
      {"arc", A::Arc({32, 32}, 18, 4, 200, 330)},
      {"rotated", A::Rotated(A::RoundedRect({40, 20}, {16, 5}, 2), {30, 30}, 37)},
      {"grown", A::Grown(A::Circle({50, 50}, 6), 5)},
      {"shrunk", A::Grown(A::RoundedRect({32, 32}, {20, 12}, 4), -3)},
      {"union", A::Union(A::Circle({10, 10}, 6), A::Segment({30, 50}, {60, 60}, 3))},
      {"subtract", A::Subtract(A::Circle({32, 32}, 20), A::Circle({36, 32}, 12))},
      {"intersect", A::Intersect(A::Circle({28, 32}, 15), A::Circle({40, 32}, 15))},
      {"past the edge", A::Circle({-4, 66}, 12)},
      {"large disc", A::Circle({31.5f, 32.5f}, 29)},
      {"wide ring", A::Ring({32, 32}, 24, 12)},
      {"large wedge", A::Polygon({{32, 32}, {63, 40}, {50, 63}, {2, 60}})},
  };
  const Color ink(0.2f, 0.5f, 0.9f, 0.8f);
  for (const auto& [name, shape] : shapes) {
    ArtPainter boxed(64, 64), whole(64, 64);
    boxed.Fill(shape, ink);
    whole.Fill(Unboxed(shape), ink);
    boxed.Glow(shape, ink, 6);
    whole.Glow(Unboxed(shape), ink, 6);
    EXPECT_EQ(Pixels(boxed), Pixels(whole)) << name;
  }
}

TEST(ArtPainter, ADeferredTextureIsPaintedOnceWhenItsPixelsAreFirstNeeded) {
  int painted = 0;
  const auto draw = [&painted](ArtPainter& art) {
    ++painted;
    art.Fill(ArtPainter::Circle({16, 16}, 9), engine::Colors::white);
  };
  auto deferred = ArtPainter::Deferred("dot", 32, 32, draw);
  EXPECT_EQ(deferred->width(), 32);
  EXPECT_EQ(painted, 0);

  ArtPainter eager(32, 32);
  draw(eager);
  EXPECT_EQ(deferred->GetPixel(16, 16), engine::Colors::white);
  EXPECT_EQ(deferred->pixels(), Pixels(eager));
  EXPECT_EQ(painted, 2);  // once for the deferred texture, once for the eager painter
}

}  // namespace
