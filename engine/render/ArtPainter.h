#pragma once
#include <functional>
#include <limits>
#include <string_view>
#include <type_traits>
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
  // A signed distance with a box (in pixels) that holds all of the shape, so that painting it visits only
  // the pixels near the box. A shape made from a plain function has no box and covers the whole picture.
  // A boxed shape's distance changes no faster than the point moves (true of every shape made here and of
  // their combinations), which lets painting pass over blocks of pixels far outside or deep inside it.
  struct Shape {
    using Distance = std::function<float(glm::vec2)>;
    Shape() = default;
    template <class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, Shape> &&
                                            std::is_invocable_r_v<float, F&, glm::vec2>,
                                        int> = 0>
    Shape(F f) : distance(std::move(f)) {}
    Shape(Distance d, glm::vec2 boxMin, glm::vec2 boxMax)
        : distance(std::move(d)), min(boxMin), max(boxMax) {}
    float operator()(glm::vec2 p) const { return distance(p); }

    Distance distance;
    glm::vec2 min{-std::numeric_limits<float>::infinity()}, max{std::numeric_limits<float>::infinity()};
  };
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
  // A texture painted by `draw` on a fresh painter the first time its pixels are needed (see Texture2D).
  static TexturePtr Deferred(std::string name, int width, int height, std::function<void(ArtPainter&)> draw);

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
  // The shape grown outwards by `by` pixels (shrunk for a negative one).
  static Shape Grown(Shape s, float by);

  // Paints.
  static Paint LinearGradient(glm::vec2 from, const Color& a, glm::vec2 to, const Color& b);
  static Paint RadialGradient(glm::vec2 centre, float radius, const Color& inner, const Color& outer);

 private:
  void Blend(int x, int y, const Color& c, float coverage);
  // Calls visit(x, y, centre, distance) for the pixels near the shape's box, leaving out those whose distance
  // is at least `reach`; where it is `full` or less the distance may be given as minus infinity.
  template <class Visit>
  void ForPixelsNear(const Shape& shape, float reach, float full, Visit visit) const;
  // The pixels, edge colours spread into clear ones, written into the texture.
  static void Finish(std::vector<Color> px, int width, int height, Texture2D& texture);
  int width_, height_;
  std::vector<Color> pixels_;  // straight alpha
};

}  // namespace engine
