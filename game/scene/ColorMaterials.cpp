/*
 * Builds a new list of ten materials on each call; a material's position is the ball's id % 10, so
 * reordering the colours recolours the balls.
 */
#include "game/scene/ColorMaterials.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

glm::vec4 fromHex(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1.0f};
}

}  // namespace

std::vector<BoardMaterialPtr> MakeColorMaterials() {
  // 2 (and 2048), 4 (and 4096), 8, 16, 32, 64, 128, 256, 512, 1024.
  constexpr std::array<std::uint32_t, 10> colours = {0xFFD23F, 0x4FC1E9, 0xFF8A3D, 0x3BB273, 0xE84A5F,
                                                     0x7B5EA7, 0xF78FB3, 0x1F6FB2, 0xA3D65C, 0x8C4A2F};
  std::vector<BoardMaterialPtr> materials;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    auto m = std::make_shared<BoardMaterial>();
    m->name = "ball" + std::to_string(i);
    m->shader = "Standard";
    m->color = fromHex(colours[i]);
    materials.push_back(std::move(m));
  }
  return materials;
}
