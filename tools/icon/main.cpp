// ballmerge-icon FILE: the game's icon, a 2048 ball in its board colour with its number picture, 256 × 256,
// written as a PNG. The package build runs it, so the icon is drawn by the same code as the game.
#include <cstdio>

#include "engine/render/ArtPainter.h"
#include "game/scene/GameArt.h"

namespace {

constexpr int kSize = 256;
constexpr int kNumberId = 10;          // 2048
constexpr float kNumberScale = 0.72f;  // of the picture's width, so the digits sit inside the ball

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ballmerge-icon FILE.png\n");
    return 2;
  }
  using engine::ArtPainter;
  using engine::Color;
  const glm::vec2 centre{kSize * 0.5f, kSize * 0.5f};
  ArtPainter art(kSize, kSize);
  art.Glow(ArtPainter::Circle(centre, 116), Color(0, 0, 0, 0.35f), 8);
  art.Fill(ArtPainter::Circle(centre, 116), GameArt::BallColor(kNumberId));
  // The gloss at the top left (the painter counts y upwards).
  art.Fill(ArtPainter::Circle(centre + glm::vec2(-46, 50), 26), Color(1, 1, 1, 0.4f));
  const engine::TexturePtr icon = art.ToTexture("ballmerge-icon");

  // The number over the ball, as the board's ball material lays it.
  if (const engine::TexturePtr number = GameArt::NumberPicture(kNumberId))
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const glm::vec2 at = (glm::vec2(x + 0.5f, y + 0.5f) - centre) / kNumberScale + centre;
        const Color top = number->GetPixelBilinear(at.x / kSize, at.y / kSize);
        const Color under = icon->GetPixel(x, y);
        const float alpha = top.a + under.a * (1 - top.a);
        if (alpha <= 0) continue;
        const glm::vec3 rgb = (glm::vec3(top) * top.a + glm::vec3(under) * under.a * (1 - top.a)) / alpha;
        icon->SetPixel(x, y, Color(rgb, alpha));
      }
  return icon->EncodeToPNG(argv[1]) ? 0 : 1;
}
