#pragma once
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// Text in the scene, on the object's xy plane, read from a camera looking along +z. One em of the font is
// characterSize × fontSize / 10 world units high; anchor says which point of the text block sits at the
// object's origin. Drawn with a shared "GUI/Text Shader" material unless one is set.
class TextMesh final : public Renderer {
 public:
  void Awake() override;

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  FontPtr font;      // the default font when empty
  int fontSize = 0;  // 0: 13
  float characterSize = 1.0f;
  float lineSpacing = 1.0f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  FontStyle fontStyle = FontStyle::Normal;
  Color color = Colors::white;

  Font* resolvedFont() const;
  // Glyph quads in the object's space (world units before the transform).
  std::vector<GlyphQuad> Layout() const;
  Bounds bounds() const override;
  const MaterialPtr& drawMaterial() const;

 private:
  std::string text_;
};

}  // namespace engine
