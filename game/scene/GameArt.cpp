/*
 * Paints the number pictures and the icons out of simple shapes, and supplies the ball colours and
 * materials. A request is checked first, by id range or against the icon list, and then goes
 * through a cache keyed by a string. What goes into the cache is a deferred texture with a painter
 * callback, so each callback carries its own copy of the text or name it needs. Inside a painter
 * the order of fills matters: later ones cover earlier ones, and y grows upwards.
 */
#include "game/scene/GameArt.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/Font.h"
#include "engine/render/ProceduralArt.h"

namespace GameArt {
namespace {

using namespace engine;
using Shape = ArtPainter::Shape;
using ProceduralArt::Cached;

const Color kInk = ColorFromHex(0x262B40);  // outlines and digits' edge, the same everywhere
constexpr float kStroke = 5.0f;             // icon outline width in pixels (of 128)

// A flat shape with the common outline.
void Outlined(ArtPainter& art, const Shape& shape, const ArtPainter::Paint& paint) {
  // Ink goes first and the paint over it, so only a rim of kStroke pixels stays visible. The rim
  // lies outside the shape: a circle of radius 46 reaches 51 of the 64 pixels available from the
  // middle.
  art.Fill(ArtPainter::Grown(shape, kStroke), kInk);
  art.Fill(shape, paint);
}
// Wraps the colour in a paint that ignores the position, so both overloads share one drawing
// order.
void Outlined(ArtPainter& art, const Shape& shape, const Color& color) {
  Outlined(art, shape, [color](glm::vec2) { return color; });
}

// The one highlight: a soft white crescent at the upper left of a round body.
void Highlight(ArtPainter& art, glm::vec2 centre, float radius) {
  // For a body of radius 46 centred on (64, 64) this is about (46.5, 83.3), left of the middle and
  // above it.
  const glm::vec2 c = centre + glm::vec2(-0.38f, 0.42f) * radius;
  art.Fill(ArtPainter::Rotated(
               [=](glm::vec2 p) {
                 // Dividing by the two half axes turns the ellipse into a unit circle, where
                 // length 1 is the edge. Scaling back by the short half axis gives a distance in
                 // pixels, negative inside. It is exact along the short axis and too small along
                 // the long one.
                 const glm::vec2 d = (p - c) / glm::vec2(radius * 0.34f, radius * 0.18f);
                 return (glm::length(d) - 1.0f) * radius * 0.18f;
               },
               c, 40.0f),
           Color(1, 1, 1, 0.55f));
}

// Positive f mixes towards white and negative f scales towards black, with alpha kept. A channel
// of 0.5 becomes 0.65 at 0.3 and 0.41 at -0.18. Keep f within -1 to 1, or channels leave their
// range.
Color Shade(const Color& c, float f) {
  return f >= 0 ? Color(glm::mix(glm::vec3(c), glm::vec3(1.0f), f), c.a)
                : Color(glm::vec3(c) * (1.0f + f), c.a);
}

// Paints one of IconNames() on a 128 × 128 painter.
void DrawIcon(ArtPainter& art, std::string_view name) {
  // A name without a branch here paints nothing and reports nothing, so IconNames() and these
  // branches must change together.
  const glm::vec2 mid(64, 64);
  if (name == "universal") {
    const auto body = ArtPainter::Circle(mid, 46);
    Outlined(art, body, [&](glm::vec2 p) {
      // The angle runs from -pi to pi, which this maps to 0 to 1, one full turn of hue. Both ends
      // meet on the left side, where hue 0 and hue 1 are the same red, so no seam shows.
      const float a = std::atan2(p.y - mid.y, p.x - mid.x) / (2 * glm::pi<float>()) + 0.5f;
      return ColorFromHSV(a, 0.55f, 1.0f);
    });
    Outlined(art, ArtPainter::Star(mid + glm::vec2(0, -2), 25, 11, 5), Colors::white);
    Highlight(art, mid, 46);
  } else if (name == "bomb") {
    const glm::vec2 c(58, 54);
    // Painted from back to front: the neck covers the lower end of this segment, and the body then
    // covers the inner part of the neck, whose centre is about 34 from the body's centre and so
    // inside its radius of 40.
    Outlined(art, ArtPainter::Segment({84, 84}, {97, 99}, 4), ColorFromHex(0xC9A26B));
    Outlined(art, ArtPainter::Rotated(ArtPainter::RoundedRect({80, 80}, {12, 9}, 3), {80, 80}, 45),
             ColorFromHex(0x59607F));
    Outlined(art, ArtPainter::Circle(c, 40), ColorFromHex(0x3B4262));
    Highlight(art, c, 40);
    art.Fill(ArtPainter::Star({102, 104}, 17, 6, 8, 10), ColorFromHex(0xFFB020));
    art.Fill(ArtPainter::Star({102, 104}, 9, 4, 8, 10), ColorFromHex(0xFFF1B0));
  } else if (name == "magnet") {
    const auto bend = ArtPainter::Arc({64, 62}, 28, 24, 180, 360);
    const auto left = ArtPainter::RoundedRect({36, 86}, {12, 24}, 2);
    const auto right = ArtPainter::RoundedRect({92, 86}, {12, 24}, 2);
    const auto body = ArtPainter::Union(bend, ArtPainter::Union(left, right));
    // The outline is taken from the union, because outlining the bend and the legs one by one
    // would draw ink across their joins. The legs stand at x 36 and 92, the bend's radius of 28 to
    // either side of 64, so they continue it.
    art.Fill(ArtPainter::Grown(body, kStroke), kInk);
    art.Fill(body, ColorFromHex(0xE8464B));
    const auto tips = ArtPainter::Union(ArtPainter::RoundedRect({36, 101}, {12, 9}, 2),
                                        ArtPainter::RoundedRect({92, 101}, {12, 9}, 2));
    art.Fill(tips, ColorFromHex(0xDDE3EE));
    art.Fill(ArtPainter::Arc({64, 62}, 28, 6, 200, 250), Color(1, 1, 1, 0.5f));
  } else if (name == "shake") {
    const Color blue = ColorFromHex(0x3D8BFD);
    for (float side : {-1.0f, 1.0f}) {
      // Middle direction of the arcs in degrees: 180 gives 152 to 208 for the inner left one, 0
      // gives -28 to 28 for its mirror image.
      const float a = side < 0 ? 180.0f : 0.0f;
      Outlined(art, ArtPainter::Arc(mid, 40, 5, a - 28, a + 28), blue);
      Outlined(art, ArtPainter::Arc(mid, 53, 5, a - 22, a + 22), blue);
    }
    Outlined(art, ArtPainter::RoundedRect(mid, {21, 34}, 8), blue);
    art.Fill(ArtPainter::RoundedRect(mid + glm::vec2(0, 3), {14, 23}, 4), ColorFromHex(0xCFE3FF));
    art.Fill(ArtPainter::Circle(mid + glm::vec2(0, -27), 3.5f), ColorFromHex(0xCFE3FF));
  } else if (name == "coin") {
    Outlined(art, ArtPainter::Circle(mid, 48),
             ArtPainter::LinearGradient({64, 112}, ColorFromHex(0xFFD84D), {64, 16}, ColorFromHex(0xF2A104)));
    art.Fill(ArtPainter::Ring(mid, 38, 5), ColorFromHex(0xE08A00));
    art.Fill(ArtPainter::Star(mid + glm::vec2(0, -1), 22, 10, 5), ColorFromHex(0xFFF0A0));
    art.Fill(ArtPainter::Grown(ArtPainter::Star(mid + glm::vec2(0, -1), 22, 10, 5), 0),
             ColorFromHex(0xFFE27A));
    Highlight(art, mid, 48);
  } else if (name == "gear") {
    Shape gear = ArtPainter::Circle(mid, 36);
    // Eight teeth, 45 degrees apart. Each spans 28 to 52 from the middle, so its foot sinks into
    // the disc of radius 36 and leaves no gap.
    for (int i = 0; i < 8; ++i)
      gear = ArtPainter::Union(
          gear,
          ArtPainter::Rotated(ArtPainter::RoundedRect(mid + glm::vec2(0, 40), {10, 12}, 4), mid, 45.0f * i));
    art.Fill(ArtPainter::Subtract(gear, ArtPainter::Circle(mid, 15)), Colors::white);
  } else if (name == "shape_sphere") {
    Outlined(art, ArtPainter::Circle(mid, 46),
             ArtPainter::RadialGradient({50, 80}, 80, ColorFromHex(0x7DB4FF), ColorFromHex(0x2360C9)));
    Highlight(art, mid, 46);
  } else if (name == "shape_cube") {
    const float s = 40;
    const std::vector<glm::vec2> hex = {{64, 64 + s * 1.1f},      {64 + s, 64 + s * 0.55f},
                                        {64 + s, 64 - s * 0.55f}, {64, 64 - s * 1.1f},
                                        {64 - s, 64 - s * 0.55f}, {64 - s, 64 + s * 0.55f}};
    // Relative to the hexagon, the ink below reaches 7 pixels out (-2 + 9) and the orange 2 (-2 +
    // 4), which leaves the usual rim of 5.
    const auto body = ArtPainter::Grown(ArtPainter::Polygon(hex), -2);
    art.Fill(ArtPainter::Grown(body, kStroke + 4), kInk);
    const Color orange = ColorFromHex(0xFF8A3D);
    art.Fill(ArtPainter::Grown(body, 4), orange);
    // Only the right and top faces are painted; the left one is the bare orange base. Shrinking
    // both by 1 leaves a 2 pixel orange line along their shared edge.
    art.Fill(ArtPainter::Grown(
                 ArtPainter::Polygon(
                     {{64, 64}, {64 + s, 64 + s * 0.55f}, {64 + s, 64 - s * 0.55f}, {64, 64 - s * 1.1f}}),
                 -1),
             Shade(orange, -0.18f));
    art.Fill(ArtPainter::Grown(
                 ArtPainter::Polygon(
                     {{64, 64}, {64 - s, 64 + s * 0.55f}, {64, 64 + s * 1.1f}, {64 + s, 64 + s * 0.55f}}),
                 -1),
             Shade(orange, 0.3f));
  } else if (name == "shape_brick") {
    const Color red = ColorFromHex(0xE8464B);
    const auto body = ArtPainter::RoundedRect({64, 54}, {46, 26}, 8);
    const auto studs = ArtPainter::Union(ArtPainter::RoundedRect({40, 86}, {13, 9}, 4),
                                         ArtPainter::RoundedRect({88, 86}, {13, 9}, 4));
    // One outline around body and studs together. The studs are filled before the body, which
    // hides their lower ends: they start at y 77, while the body reaches up to 80.
    art.Fill(ArtPainter::Grown(ArtPainter::Union(body, studs), kStroke), kInk);
    art.Fill(studs, Shade(red, 0.2f));
    art.Fill(body, red);
    art.Fill(ArtPainter::RoundedRect({64, 70}, {40, 4}, 3), Color(1, 1, 1, 0.35f));
  } else if (name == "shape_capsule") {
    Outlined(art, ArtPainter::Segment({64, 42}, {64, 86}, 30),
             ArtPainter::RadialGradient({52, 90}, 90, ColorFromHex(0x6FE3D2), ColorFromHex(0x14A08C)));
    Highlight(art, {64, 80}, 30);
  } else if (name == "shape_star") {
    Outlined(art, ArtPainter::Grown(ArtPainter::Star({64, 60}, 46, 22, 5), 4),
             ArtPainter::LinearGradient({64, 110}, ColorFromHex(0xFFE066), {64, 20}, ColorFromHex(0xFFB300)));
  }
}

}  // namespace

TexturePtr NumberPicture(int id) {
  // The range check also keeps the shift below within sense: a negative shift count is undefined.
  if (id < 0 || id >= kNumberPictureCount) {
    Debug::LogError(
        fmt::format("NumberPicture: no picture for id {0} (0 … {1})", id, kNumberPictureCount - 1));
    return nullptr;
  }
  return Cached("number" + std::to_string(id), [id] {
    // Id 0 gives 2 and id 11 gives 4096.
    const std::string text = std::to_string(2 << id);
    auto t = ArtPainter::Deferred("num" + text, 256, 256, [text](ArtPainter& art) {
      const float size = static_cast<float>(art.width());
      Font* font = Font::Default().get();
      // Without a default font the picture stays blank.
      if (font) {
        // One or two digits stand tall; three and four are narrowed and set closer, so that they stand nearly
        // as tall in the width (a 4096 on the smallest ball at 720p still reads).
        const std::size_t digits = text.size();
        const float height = 150.0f, width = 232.0f;  // room for the outline and its shadow
        const float tracking = digits > 2 ? 0.9f : 1.0f;
        const float condense = digits > 3 ? 0.72f : digits > 2 ? 0.84f : 1.0f;
        // The shadow is the same text 5 pixels lower with a wider outline, 11 against 9, and has
        // to come before the white digits. Both calls need the same height, width, tracking and
        // condense, or the shadow would not match.
        art.Text(*font, text, {size * 0.5f, size * 0.5f - 5}, height, Color(0, 0, 0, 0.28f),
                 Color(0, 0, 0, 0.28f), 11.0f, width, tracking, condense);
        art.Text(*font, text, {size * 0.5f, size * 0.5f}, height, Colors::white, kInk, 9.0f, width, tracking,
                 condense);
      }
    });
    t->wrapMode = TextureWrapMode::Clamp;
    return t;
  });
}

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// order is the ladder itself: inserting a colour shifts the colour of every later number.
const std::array<Color, kBallColorCount>& BallColors() {
  // Checked against protanopia and deuteranopia: neighbours on the ladder differ most, in brightness too.
  static const std::array<Color, kBallColorCount> colors = {
      ColorFromHex(0xFFC83D),  // 2, 2048: sunflower
      ColorFromHex(0x3D8BFD),  // 4: blue
      ColorFromHex(0xFF6F43),  // 8: coral
      ColorFromHex(0x26B5A0),  // 16: teal
      ColorFromHex(0x8E5CE6),  // 32: violet
      ColorFromHex(0x7CC943),  // 64: lime
      ColorFromHex(0xFF94CC),  // 128: pink
      ColorFromHex(0xA0522D),  // 256: sienna
      ColorFromHex(0x2E3F9E),  // 512: indigo
      ColorFromHex(0xE53950),  // 1024: red
  };
  return colors;
}

Color BallColor(int id) {
  // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
  // then 9, while 12 gives 2 both times.
  const int i = ((id % kBallColorCount) + kBallColorCount) % kBallColorCount;
  return BallColors()[static_cast<std::size_t>(i)];
}

// Each call makes a new set, so changing one set leaves the others alone. The position in the
// result is the colour index, id % 10.
std::vector<MaterialPtr> MakeBallMaterials() {
  std::vector<MaterialPtr> out;
  for (int i = 0; i < kBallColorCount; ++i) {
    auto m = std::make_shared<Material>("Standard");
    m->SetName("Ball" + std::to_string(i));
    m->SetColor(BallColor(i));
    m->SetFloat(Material::kGlossiness, 0.65f);
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<std::string> IconNames() {
  return {"universal",    "bomb",       "magnet",      "shake",         "coin",      "gear",
          "shape_sphere", "shape_cube", "shape_brick", "shape_capsule", "shape_star"};
}

TexturePtr Icon(std::string_view name) {
  const auto names = IconNames();
  TexturePtr t;
  // Checking before the cache keeps unknown names from being stored as blank pictures.
  if (std::find(names.begin(), names.end(), name) != names.end())
    t = Cached("icon:" + std::string(name), [&] {
      return ArtPainter::Deferred(std::string(name), 128, 128,
                                  [name = std::string(name)](ArtPainter& art) { DrawIcon(art, name); });
    });
  if (!t) Debug::LogError(fmt::format("ProceduralArt.Icon: no icon named \"{0}\"", name));
  return t;
}

// Only the texture is cached here; the sprite is requested anew on each call. A null from Icon()
// is passed on, already logged.
SpritePtr IconSprite(std::string_view name) {
  auto t = Icon(name);
  return t ? Sprite::Create(t, glm::vec4(0.0f), std::string(name)) : nullptr;
}

}  // namespace GameArt
