#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

namespace engine {

class Canvas;
class RectTransform;

// One textured, coloured quad of interface geometry, in the element's own space.
struct UIQuad {
  glm::vec2 min{0.0f}, max{0.0f};
  glm::vec4 uv{0, 0, 1, 1};  // u0, v0, u1, v1
  Color color{1.0f};
};

// Something an interface canvas draws: an image or a text. Graphics draw in the order of the scene tree
// (later siblings on top) and are what the event system's raycast hits when raycastTarget is on.
class Graphic : public Component {
 public:
  void Awake() override;

  Color color = Colors::white;
  bool raycastTarget = true;

  // A colour the element's button multiplies in (press and disabled tints), apart from color.
  Color tint() const { return tint_; }
  void SetTint(const Color& c) { tint_ = c; }

  RectTransform& rectTransform();
  // The nearest canvas at or above this object.
  Canvas* canvas() const;

  // The quads in the element's rectangle (x, y, width, height from the pivot) at a given scale factor.
  virtual void PopulateMesh(const glm::vec4& rect, float scaleFactor, std::vector<UIQuad>& out) = 0;
  virtual const Texture2D* mainTexture() const = 0;

 private:
  Color tint_ = Colors::white;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image final : public Graphic {
 public:
  SpritePtr sprite;  // none: a plain rectangle of the colour
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  int fillOrigin = 0;  // 0: from the left (bottom), 1: from the right (top)
  float pixelsPerUnitMultiplier = 1.0f;

  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();
  void PopulateMesh(const glm::vec4& rect, float scaleFactor, std::vector<UIQuad>& out) override;
  const Texture2D* mainTexture() const override;
};

// A texture with a uv rectangle, no slicing.
class RawImage final : public Graphic {
 public:
  TexturePtr texture;
  glm::vec4 uvRect{0, 0, 1, 1};  // x, y, width, height in uv
  void PopulateMesh(const glm::vec4& rect, float scaleFactor, std::vector<UIQuad>& out) override;
  const Texture2D* mainTexture() const override;
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// Text in its rectangle. Glyphs are rasterised at fontSize × the canvas scale factor, so they are sharp at
// any screen size. Best fit picks the largest size between the min and max sizes that fits the rectangle.
class Text final : public Graphic {
 public:
  std::string text;
  FontPtr font;  // the default (CJK) font when empty
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  Font* resolvedFont() const;
  // The size the text would take without wrapping, in canvas units.
  float preferredWidth();
  float preferredHeight();
  // The layout of the last drawing or raycast (font size used with best fit, lines …).
  const TextLayoutResult& lastLayout() const { return layout_; }

  void PopulateMesh(const glm::vec4& rect, float scaleFactor, std::vector<UIQuad>& out) override;
  const Texture2D* mainTexture() const override;

 private:
  TextLayoutSettings Settings(const glm::vec4& rect, float scaleFactor) const;
  TextLayoutResult layout_;
  std::string layoutText_;
  glm::vec4 layoutRect_{0.0f};
  float layoutScale_ = 0.0f;
  TextLayoutSettings layoutSettings_;
};

// Draws a copy of its graphic's quads, moved by effectDistance and coloured effectColor, beneath it.
class Shadow : public Component {
 public:
  Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  glm::vec2 effectDistance{1.0f, -1.0f};
  virtual void ModifyMesh(std::vector<UIQuad>& quads) const;
};

// Four shadows around the graphic: an outline.
class Outline final : public Shadow {
 public:
  void ModifyMesh(std::vector<UIQuad>& quads) const override;
};

}  // namespace engine
