#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

namespace engine {

// A small 2D painter for art made in code: shapes given as signed distance functions (negative inside, in
// pixels) are filled with antialiased edges and blended over what is there. Pixel (0, 0) is the bottom
// left; coordinates are pixel centres at (x + 0.5, y + 0.5).
class ArtPainter {
 public:
  using Shape = std::function<float(glm::vec2)>;
  using Paint = std::function<Color(glm::vec2)>;

  ArtPainter(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  void Fill(const Shape& shape, const Color& color);
  void Fill(const Shape& shape, const Paint& paint);
  // A soft shadow or glow: coverage falls off over `softness` pixels outside the shape.
  void Glow(const Shape& shape, const Color& color, float softness);
  // Text centred on a point, scaled to the given cap height (pixels) and at most maxWidth wide, optionally
  // with an outline; tracking below 1 sets the glyphs closer and condense below 1 narrows them (long numbers
  // on a small face, which then stand taller in the same width).
  void Text(Font& font, std::string_view text, glm::vec2 centre, float height, const Color& fill,
            const Color& outline = Colors::clear, float outlineWidth = 0.0f, float maxWidth = 0.0f,
            float tracking = 1.0f, float condense = 1.0f);

  Color At(int x, int y) const;
  TexturePtr ToTexture(std::string name) const;

  // Shapes.
  static Shape Circle(glm::vec2 centre, float radius);
  static Shape Ring(glm::vec2 centre, float radius, float width);
  static Shape RoundedRect(glm::vec2 centre, glm::vec2 halfSize, float radius);
  static Shape Segment(glm::vec2 a, glm::vec2 b, float radius);  // a capsule
  static Shape Polygon(std::vector<glm::vec2> points);
  static Shape Star(glm::vec2 centre, float outer, float inner, int points, float rotationDegrees = 0.0f);
  // An arc of a ring from a0 to a1 degrees (counter-clockwise from +x), with round ends.
  static Shape Arc(glm::vec2 centre, float radius, float width, float a0, float a1);
  static Shape Union(Shape a, Shape b);
  static Shape Subtract(Shape a, Shape b);
  static Shape Intersect(Shape a, Shape b);
  static Shape Rotated(Shape s, glm::vec2 centre, float degrees);

  // Paints.
  static Paint LinearGradient(glm::vec2 from, const Color& a, glm::vec2 to, const Color& b);
  static Paint RadialGradient(glm::vec2 centre, float radius, const Color& inner, const Color& outer);

 private:
  void Blend(int x, int y, const Color& c, float coverage);
  int width_, height_;
  std::vector<Color> pixels_;  // straight alpha
};

}  // namespace engine
