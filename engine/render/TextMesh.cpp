/*
 * Turns the text into glyph quads in the object's space, and derives the world bounds from those
 * same quads. Nothing is cached: each call to Layout or bounds runs the text layout again with the
 * current fields.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace engine {

void TextMesh::Awake() {
  Registry<TextMesh>::Add(*this);
  castShadows = false;
}

Font* TextMesh::resolvedFont() const {
  return font ? font.get() : Font::Default().get();
}

std::vector<GlyphQuad> TextMesh::Layout() const {
  Font* f = resolvedFont();
  if (!f || text_.empty()) return {};
  const int size = fontSize > 0 ? fontSize : 13;
  // Rasterise at a size that stays sharp on screen, whatever the world size.
  const int rasterPx = std::clamp(size, 64, 128);
  TextLayoutSettings s;
  s.font = f;
  s.fontSize = size;
  // Font size 13 is rasterised at 64 pixels, about 4.92 per unit; size 200 is held to 128, or 0.64
  // per unit. The quads come back in layout units either way.
  s.pixelsPerUnit = static_cast<float>(rasterPx) / size;
  s.style = fontStyle;
  s.lineSpacing = lineSpacing;
  s.wrap = false;
  const int column = static_cast<int>(alignment);
  s.alignment = static_cast<TextAnchor>(column);  // the upper row; placed by the anchor below
  auto r = LayoutText(text_, s);
  // The block spans [blockLeft, blockLeft + width] × [-height, 0]; move the anchor point to the origin.
  const float blockLeft = column == 0 ? 0.0f : column == 1 ? -r.size.x * 0.5f : -r.size.x;
  const int ac = static_cast<int>(anchor) % 3, ar = static_cast<int>(anchor) / 3;
  // For a centred block 10 wide and 4 high, blockLeft is -5, and the middle centre anchor (ac 1,
  // ar 1) gives the point (0, -2).
  const glm::vec2 anchorPoint(blockLeft + r.size.x * 0.5f * ac, -r.size.y * 0.5f * ar);
  const float unit = characterSize / 10.0f;
  for (auto& q : r.quads) {
    q.min = (q.min - anchorPoint) * unit;
    q.max = (q.max - anchorPoint) * unit;
  }
  return r.quads;
}

Bounds TextMesh::bounds() const {
  const auto quads = Layout();
  const glm::mat4 m = transform().localToWorldMatrix();
  if (quads.empty()) return {transform().position(), glm::vec3(0.0f)};
  // Starts from a corner of the first quad, so the object's origin is not drawn into the box when
  // the text lies away from it.
  Bounds local{glm::vec3(quads.front().min, 0.0f), glm::vec3(0.0f)};
  for (const auto& q : quads) {
    local.Encapsulate(glm::vec3(q.min, 0.0f));
    local.Encapsulate(glm::vec3(q.max, 0.0f));
  }
  return local.Transformed(m);
}

const MaterialPtr& TextMesh::drawMaterial() const {
  if (sharedMaterial()) return sharedMaterial();
  static auto* fallback = new MaterialPtr(std::make_shared<Material>("GUI/Text Shader"));
  return *fallback;
}

}  // namespace engine
