/*
 * Turns interface elements into textured quads in each element's own space. A caller hands
 * PopulateMesh the rectangle and the canvas scale; images cut the rectangle up by their sprite and
 * fill settings, while text keeps its glyph layout until an input changes. Quads are appended, and
 * later ones lie on top, so Shadow and Outline put their shifted copies ahead of the originals.
 * Colour and tint are multiplied in as quads are written, so changing them needs no new text
 * layout.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
  Registry<Graphic>::Add(*this);
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

RectTransform& Graphic::rectTransform() {
  if (auto* rt = GetComponent<RectTransform>()) return *rt;
  return gameObject().AddComponent<RectTransform>();
}

// The walk starts at this object, so its own canvas comes before any ancestor's. It gives null
// when there is none, and does not check that the canvas is enabled.
Canvas* Graphic::canvas() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}

// --- Image

const Texture2D* Image::mainTexture() const {
  return sprite && sprite->texture ? sprite->texture.get() : nullptr;
}

void Image::SetNativeSize() {
  if (!sprite) return;
  // A sprite 200 pixels wide becomes 200 units wide at 100 pixels per unit, and 400 at 50.
  rectTransform().SetSizeDelta(sprite->size() * (100.0f / std::max(sprite->pixelsPerUnit, 1e-3f)));
}

namespace {
// Turns a pixel rectangle into uv corners: x 64, y 0, 64 × 64 in a 256 × 128 texture gives 0.25,
// 0, 0.5, 0.5.
glm::vec4 SpriteUV(const Sprite& s) {
  const glm::vec4 r = s.textureRect();
  const float w = s.texture ? static_cast<float>(s.texture->width()) : 1.0f;
  const float h = s.texture ? static_cast<float>(s.texture->height()) : 1.0f;
  return {r.x / w, r.y / h, (r.x + r.z) / w, (r.y + r.w) / h};
}
}  // namespace

void Image::PopulateMesh(const glm::vec4& rect, float, std::vector<UIQuad>& out) {
  const Color c = color * tint();
  glm::vec2 min(rect.x, rect.y), max(rect.x + rect.z, rect.y + rect.w);
  const glm::vec4 uv = sprite ? SpriteUV(*sprite) : glm::vec4(0, 0, 1, 1);
  // Without a sprite the type is ignored, so the whole rectangle is drawn whatever fillAmount
  // says.
  if (!sprite || type == ImageType::Simple) {
    if (sprite && preserveAspect) {
      const glm::vec2 s = sprite->size();
      const float aspect = s.x / std::max(s.y, 1e-3f);
      const glm::vec2 size = max - min, centre = (min + max) * 0.5f;
      glm::vec2 fit = size;
      // A rectangle relatively wider than the sprite is limited by its height, otherwise by its
      // width: a 200 × 100 sprite in a 100 × 100 box becomes 100 × 50, centred.
      if (size.x / std::max(size.y, 1e-3f) > aspect) {
        fit.x = size.y * aspect;
      } else {
        fit.y = size.x / aspect;
      }
      min = centre - fit * 0.5f;
      max = centre + fit * 0.5f;
    }
    out.push_back({min, max, uv, c});
    return;
  }
  if (type == ImageType::Filled) {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0.0f) return;
    glm::vec2 qmin = min, qmax = max;
    glm::vec4 quv = uv;
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    // The uv is cut by the same fraction as the rectangle, so the picture is uncovered, not
    // squeezed. A fill of 0.25 across 0 to 200 keeps 0 to 50 from origin 0, and 150 to 200 from
    // the other end.
    if (fillOrigin == 0) {
      qmax[axis] = min[axis] + (max[axis] - min[axis]) * f;
      quv[axis + 2] = uv[axis] + (uv[axis + 2] - uv[axis]) * f;
    } else {
      qmin[axis] = max[axis] - (max[axis] - min[axis]) * f;
      quv[axis] = uv[axis + 2] - (uv[axis + 2] - uv[axis]) * f;
    }
    out.push_back({qmin, qmax, quv, c});
    return;
  }
  // Sliced: corners keep their size (border pixels at 100 pixels per unit); edges and centre stretch. A
  // rectangle smaller than its borders shrinks them evenly.
  const glm::vec4 b = sprite->border;  // left, bottom, right, top
  // A 30-pixel border at 100 pixels per unit with a multiplier of 2 covers 15 units.
  const float unit =
      100.0f / std::max(sprite->pixelsPerUnit, 1e-3f) / std::max(pixelsPerUnitMultiplier, 1e-3f);
  glm::vec2 lo(b.x * unit, b.y * unit), hi(b.z * unit, b.w * unit);
  const glm::vec2 size = max - min;
  for (int i = 0; i < 2; ++i) {
    const float total = lo[i] + hi[i];
    // Each axis shrinks on its own: borders of 30 and 30 in a width of 40 become 20 and 20.
    if (total > size[i] && total > 0) {
      lo[i] *= size[i] / total;
      hi[i] *= size[i] / total;
    }
  }
  const glm::vec2 texSize =
      sprite->texture ? glm::vec2(sprite->texture->width(), sprite->texture->height()) : glm::vec2(1.0f);
  const float xs[4] = {min.x, min.x + lo.x, max.x - hi.x, max.x};
  const float ys[4] = {min.y, min.y + lo.y, max.y - hi.y, max.y};
  // The uv cuts use the full border pixels even after the drawn borders shrank, so a corner is
  // scaled down whole, not cropped.
  const float us[4] = {uv.x, uv.x + b.x / texSize.x, uv.z - b.z / texSize.x, uv.z};
  const float vs[4] = {uv.y, uv.y + b.y / texSize.y, uv.w - b.w / texSize.y, uv.w};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
      out.push_back({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, c});
    }
}

// --- RawImage

const Texture2D* RawImage::mainTexture() const {
  return texture.get();
}

void RawImage::PopulateMesh(const glm::vec4& rect, float, std::vector<UIQuad>& out) {
  out.push_back({{rect.x, rect.y},
                 {rect.x + rect.z, rect.y + rect.w},
                 {uvRect.x, uvRect.y, uvRect.x + uvRect.z, uvRect.y + uvRect.w},
                 color * tint()});
}

// --- Text

Font* Text::resolvedFont() const {
  return font ? font.get() : Font::Default().get();
}

const Texture2D* Text::mainTexture() const {
  Font* f = resolvedFont();
  return f ? &f->atlas() : nullptr;
}

TextLayoutSettings Text::Settings(const glm::vec4& rect, float scaleFactor) const {
  TextLayoutSettings s;
  s.font = resolvedFont();
  s.fontSize = fontSize;
  s.pixelsPerUnit = scaleFactor;
  s.style = fontStyle;
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.boxSize = {rect.z, rect.w};
  s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
  s.bestFit = resizeTextForBestFit;
  s.minSize = resizeTextMinSize;
  s.maxSize = resizeTextMaxSize;
  return s;
}

void Text::PopulateMesh(const glm::vec4& rect, float scaleFactor, std::vector<UIQuad>& out) {
  Font* f = resolvedFont();
  if (!f || text.empty()) {
    layout_ = {};
    return;
  }
  const TextLayoutSettings s = Settings(rect, scaleFactor);
  // A setting that shapes the layout must be compared here, or changing it would leave old glyphs
  // in place; the box size is covered by the rectangle. The font's generation counts too, because
  // the cached quads hold uvs into its atlas.
  const bool same = layoutText_ == text && layoutRect_ == rect && layoutScale_ == scaleFactor &&
                    layout_.fontGeneration == f->generation() && layoutSettings_.fontSize == s.fontSize &&
                    layoutSettings_.alignment == s.alignment && layoutSettings_.style == s.style &&
                    layoutSettings_.wrap == s.wrap && layoutSettings_.truncate == s.truncate &&
                    layoutSettings_.bestFit == s.bestFit && layoutSettings_.minSize == s.minSize &&
                    layoutSettings_.maxSize == s.maxSize && layoutSettings_.lineSpacing == s.lineSpacing &&
                    layoutSettings_.font == s.font;
  if (!same) {
    layout_ = LayoutText(text, s);
    layoutText_ = text;
    layoutRect_ = rect;
    layoutScale_ = scaleFactor;
    layoutSettings_ = s;
  }
  const Color c = color * tint();
  const glm::vec2 origin(rect.x, rect.y);
  for (const GlyphQuad& q : layout_.quads) out.push_back({origin + q.min, origin + q.max, q.uv, c});
}

float Text::preferredWidth() {
  TextLayoutSettings s = Settings({0, 0, 0, 0}, 1.0f);
  s.font = resolvedFont();
  return s.font ? MeasureText(text, s).x : 0.0f;
}

float Text::preferredHeight() {
  TextLayoutSettings s = Settings({0, 0, 0, 0}, 1.0f);
  return s.font ? MeasureText(text, s).y : 0.0f;
}

// --- Effects

void Shadow::ModifyMesh(std::vector<UIQuad>& quads) const {
  const std::size_t n = quads.size();
  std::vector<UIQuad> copy(quads.begin(), quads.end());
  for (auto& q : copy) {
    q.min += effectDistance;
    q.max += effectDistance;
    q.color = Color(glm::vec3(effectColor), effectColor.a * q.color.a);
  }
  // The copies go in front so that they draw first. Their alpha follows the source quad: an effect
  // alpha of 0.5 on a quad at 0.8 gives 0.4.
  quads.insert(quads.begin(), copy.begin(), copy.end());
  (void)n;
}

// Each pass copies the untouched originals, so offsets do not add up; n quads become 5n, with the
// originals last and on top.
void Outline::ModifyMesh(std::vector<UIQuad>& quads) const {
  std::vector<UIQuad> result;
  const glm::vec2 d = effectDistance;
  for (const glm::vec2 offset :
       {glm::vec2(d.x, d.y), glm::vec2(-d.x, d.y), glm::vec2(d.x, -d.y), glm::vec2(-d.x, -d.y)})
    for (UIQuad q : quads) {
      q.min += offset;
      q.max += offset;
      q.color = Color(glm::vec3(effectColor), effectColor.a * q.color.a);
      result.push_back(q);
    }
  result.insert(result.end(), quads.begin(), quads.end());
  quads = std::move(result);
}

}  // namespace engine
