/*
 * Paints shapes, gradients and text into an array of float colours and hands the result over as a
 * texture. A shape is a signed distance function with a box. Fill and Glow turn its distances into
 * coverage through ForPixelsNear and mix the colour in with Blend, so later calls land on top of
 * earlier ones. Text samples glyph bitmaps instead, then goes to Blend as well. The static
 * builders return closures that hold copies of their inputs. ToTexture and Deferred both end in
 * Finish, which spreads colour into clear pixels before writing.
 */
#include "engine/render/ArtPainter.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Utf8.h"

namespace engine {

// Sizes below 1 become 1, so At has a pixel to clamp to. pixels_ is sized from width_ and height_,
// which the class declares before it and which are therefore set first.
ArtPainter::ArtPainter(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * height_, Colors::clear) {}

// Does no bounds check: callers clip x and y to the picture first.
void ArtPainter::Blend(int x, int y, const Color& c, float coverage) {
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (a <= 0.0f) return;
  Color& dst = pixels_[static_cast<std::size_t>(y) * width_ + x];
  if (a >= 1.0f) {  // what the blend below gives for an opaque colour, without its division
    dst = Color(c.r, c.g, c.b, 1.0f);
    return;
  }
  const float outA = a + dst.a * (1.0f - a);
  // The weighted sum is divided by the new alpha because pixels_ holds straight alpha. White at
  // half coverage over a clear pixel gives 1 * 0.5 / 0.5 = 1 with alpha 0.5, so the colour stays
  // white instead of darkening.
  const glm::vec3 rgb = (glm::vec3(c) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / std::max(outA, 1e-6f);
  dst = Color(rgb, outA);
}

template <class Visit>
void ArtPainter::ForPixelsNear(const Shape& shape, float reach, float full, Visit visit) const {
  // An infinite edge cannot be converted to int, so it becomes the picture's own edge, here and in
  // `last`.
  const auto first = [&](float edge) {
    return std::isfinite(edge) ? static_cast<int>(std::floor(edge - reach - 1.0f)) : 0;
  };
  const auto last = [&](float edge, int size) {
    return std::isfinite(edge) ? static_cast<int>(std::ceil(edge + reach + 1.0f)) : size - 1;
  };
  const int x0 = std::max(0, first(shape.min.x)), x1 = std::min(width_ - 1, last(shape.max.x, width_));
  const int y0 = std::max(0, first(shape.min.y)), y1 = std::min(height_ - 1, last(shape.max.y, height_));
  const bool boxed = std::isfinite(shape.min.x) && std::isfinite(shape.min.y) && std::isfinite(shape.max.x) &&
                     std::isfinite(shape.max.y);
  constexpr int kTile = 8;
  constexpr float kSlack = 0.01f;  // against rounding in the distances
  for (int ty = y0; ty <= y1; ty += kTile)
    for (int tx = x0; tx <= x1; tx += kTile) {
      const int ex = std::min(tx + kTile - 1, x1), ey = std::min(ty + kTile - 1, y1);
      // A boxed shape's distance changes no faster than the point moves, so one distance at the tile's
      // middle tells whether all of its pixels are out of reach or fully inside.
      bool inside = false;
      if (boxed) {
        const glm::vec2 mid((tx + ex) * 0.5f + 0.5f, (ty + ey) * 0.5f + 0.5f);
        // The farthest pixel centre from the middle. In a full tile that is 3.5 pixels on both
        // axes, so about 4.95 + 0.01 = 4.96. With Fill's limits, a middle distance of 6 leaves at
        // least 1.04 everywhere and the tile is skipped; -6 leaves at most -1.04 and the tile
        // counts as inside.
        const float spread = 0.5f * glm::length(glm::vec2(ex - tx, ey - ty)) + kSlack;
        const float d = shape(mid);
        if (d - spread >= reach) continue;
        inside = d + spread <= full;
      }
      for (int y = ty; y <= ey; ++y)
        for (int x = tx; x <= ex; ++x) {
          const glm::vec2 p(x + 0.5f, y + 0.5f);
          // Minus infinity clamps to full coverage in both Fill and Glow, which saves a distance
          // call for each pixel of an inside tile.
          visit(x, y, p, inside ? -std::numeric_limits<float>::infinity() : shape(p));
        }
    }
}

void ArtPainter::Fill(const Shape& shape, const Color& color) {
  Fill(shape, [color](glm::vec2) { return color; });
}

void ArtPainter::Fill(const Shape& shape, const Paint& paint) {
  // Coverage is zero half a pixel outside the shape and whole half a pixel inside.
  ForPixelsNear(shape, 0.5f, -0.5f, [&](int x, int y, glm::vec2 p, float d) {
    // A pixel centre right on the edge (d = 0) gets 0.5, one 0.25 outside gets 0.25. The paint is
    // asked only for pixels that have some coverage.
    const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
    if (coverage > 0.0f) Blend(x, y, paint(p), coverage);
  });
}

// Distances of zero or less give full coverage, so the shape itself is painted solid too; draw the
// glow before whatever should stand on it.
void ArtPainter::Glow(const Shape& shape, const Color& color, float softness) {
  softness = std::max(softness, 1e-3f);
  ForPixelsNear(shape, softness, 0.0f, [&](int x, int y, glm::vec2, float d) {
    const float t = std::clamp(1.0f - d / softness, 0.0f, 1.0f);
    // Smoothstep, flat at both ends so that neither the shape's edge nor the outer rim shows a
    // crease. With softness 10, a pixel 5 away has t = 0.5 and coverage 0.5; one 2.5 away has t =
    // 0.75 and coverage about 0.84.
    const float coverage = t * t * (3.0f - 2.0f * t);
    if (coverage > 0.0f) Blend(x, y, color, coverage);
  });
}

// Glyphs are laid out along a pen line at the reference size, and one scale then carries them to
// the output. The outline needs that scale, so strokes are rasterised only after the fill bitmaps
// have been measured.
void ArtPainter::Text(Font& font, std::string_view text, glm::vec2 centre, float height, const Color& fill,
                      const Color& outline, float outlineWidth, float maxWidth, float tracking,
                      float condense) {
  const std::u32string chars = DecodeUtf8(text);
  if (chars.empty()) return;
  // Rasterise at a reference size, measure the ink, then scale to the wanted cap height (and width).
  const int refPx = 200;
  struct Glyph {
    Font::Bitmap fill, stroke;
    float pen;
  };
  std::vector<Glyph> glyphs;
  // The ink limits start crossed over, so text that leaves no ink, such as spaces alone, still has
  // inkTop below inkBottom after the loop and is dropped before the division by the ink height.
  float pen = 0, inkTop = -1e9f, inkBottom = 1e9f, inkLeft = 1e9f, inkRight = -1e9f;
  const float strokeRef = outlineWidth > 0 ? outlineWidth : 0.0f;
  for (char32_t c : chars) {
    Glyph g{font.Rasterize(c, refPx, FontStyle::Bold), {}, pen};
    // Glyphs without ink still move the pen; that is how a space keeps its gap.
    pen += g.fill.advance * tracking;
    if (g.fill.width > 0) {
      inkTop = std::max(inkTop, static_cast<float>(g.fill.top));
      inkBottom = std::min(inkBottom, static_cast<float>(g.fill.top - g.fill.height));
      inkLeft = std::min(inkLeft, g.pen + g.fill.left);
      inkRight = std::max(inkRight, g.pen + g.fill.left + g.fill.width);
    }
    glyphs.push_back(std::move(g));
  }
  if (inkTop < inkBottom) return;
  condense = std::clamp(condense, 0.1f, 1.0f);
  // The height is that of this text's own ink, from its highest top to its lowest bottom. Ink 150
  // tall and 900 wide with height 50 gives scale 1/3 and width 300; a maxWidth of 200 then lowers
  // the scale to 200 / 900, so the text also shrinks to about 33 high. A maxWidth of 0 sets no
  // limit, and the outline is not counted in the width.
  float scale = height / (inkTop - inkBottom);
  if (maxWidth > 0 && (inkRight - inkLeft) * scale * condense > maxWidth)
    scale = maxWidth / ((inkRight - inkLeft) * condense);
  const float scaleX = scale * condense;
  // The stroke is asked for in output pixels; rasterise it at the reference size.
  if (strokeRef > 0)
    for (std::size_t i = 0; i < chars.size(); ++i)
      glyphs[i].stroke = font.Rasterize(chars[i], refPx, FontStyle::Bold, strokeRef / scale);
  // Centring uses the ink box, not the advances, so side bearings and trailing spaces do not push
  // the text off its centre.
  const glm::vec2 inkCentre((inkLeft + inkRight) * 0.5f, (inkTop + inkBottom) * 0.5f);
  auto stamp = [&](const Font::Bitmap& b, float penX, const Color& color) {
    if (b.width == 0) return;
    // Output pixel → reference bitmap coordinates, sampled bilinearly.
    const float x0 = centre.x + (penX + b.left - inkCentre.x) * scaleX;
    // Bitmap tops count upwards like the picture's y, while bitmap rows run downwards, so y1 is
    // the upper edge and rows are counted down from it.
    const float y1 = centre.y + (b.top - inkCentre.y) * scale;
    const float x1 = x0 + b.width * scaleX, y0 = y1 - b.height * scale;
    for (int y = std::max(0, static_cast<int>(std::floor(y0)));
         y < std::min(height_, static_cast<int>(std::ceil(y1)) + 1); ++y)
      for (int x = std::max(0, static_cast<int>(std::floor(x0)));
           x < std::min(width_, static_cast<int>(std::ceil(x1)) + 1); ++x) {
        // Average a 3 × 3 grid of samples per output pixel (the reference is larger than the output).
        float sum = 0;
        for (int sy = 0; sy < 3; ++sy)
          for (int sx = 0; sx < 3; ++sx) {
            const float px = (x + (sx + 0.5f) / 3.0f - x0) / scaleX;
            const float py = (y1 - (y + (sy + 0.5f) / 3.0f)) / scale;  // rows top to bottom
            // Each sample reads the single bitmap pixel it falls in; the smoothing comes from
            // averaging the nine samples.
            const int ix = static_cast<int>(px), iy = static_cast<int>(py);
            // The sign is tested on the floats because the cast cuts towards zero: -0.4 would
            // become index 0 and pass.
            if (px < 0 || py < 0 || ix >= b.width || iy >= b.height) continue;
            sum += b.coverage[static_cast<std::size_t>(iy) * b.width + ix] / 255.0f;
          }
        // Samples off the bitmap add nothing but still count among the nine, so coverage fades out
        // at the bitmap's border.
        Blend(x, y, color, sum / 9.0f);
      }
  };
  // All outlines go down before any fill, or a glyph's outline would cover the fill of the
  // neighbour before it.
  if (strokeRef > 0 && outline.a > 0)
    for (const auto& g : glyphs) stamp(g.stroke, g.pen, outline);
  for (const auto& g : glyphs) stamp(g.fill, g.pen, fill);
}

// Coordinates outside the picture read the nearest edge pixel.
Color ArtPainter::At(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

// Finish gets a copy of the pixels, so the painter keeps its picture unchanged and can be painted
// on further.
TexturePtr ArtPainter::ToTexture(std::string name) const {
  auto t = std::make_shared<Texture2D>(width_, height_, TextureFormat::RGBA32, std::move(name));
  Finish(pixels_, width_, height_, *t);
  return t;
}

// `draw` is stored in the texture's callback and runs after this call has returned, so anything it
// refers to must still be alive by then.
TexturePtr ArtPainter::Deferred(std::string name, int width, int height,
                                std::function<void(ArtPainter&)> draw) {
  return std::make_shared<Texture2D>(width, height, TextureFormat::RGBA32, std::move(name),
                                     [width, height, draw = std::move(draw)](Texture2D& t) {
                                       ArtPainter art(width, height);
                                       draw(art);
                                       // The painter ends with this callback, so its pixels are
                                       // moved out where ToTexture has to copy them.
                                       Finish(std::move(art.pixels_), art.width(), art.height(), t);
                                     });
}

void ArtPainter::Finish(std::vector<Color> px, int width, int height, Texture2D& t) {
  // Clear pixels take the colour of their painted neighbours, so filtering at edges does not fringe dark.
  // Each pass reads the colours as they were when it began; only the changed pixels are held aside.
  std::vector<std::pair<std::size_t, Color>> changed;
  for (int pass = 0; pass < 2; ++pass) {
    changed.clear();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width + x;
        if (px[i].a > 0.0f) continue;
        glm::vec3 sum(0.0f);
        float n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            const Color& o = px[static_cast<std::size_t>(ny) * width + nx];
            // Pixels coloured by the first pass still have zero alpha, so the second pass knows
            // them by their non-zero colour. That carries the colour two pixels out from the
            // painted edge.
            if (o.a > 0.0f || (pass > 0 && glm::length(glm::vec3(o)) > 0.0f)) {
              sum += glm::vec3(o);
              n += 1;
            }
          }
        // Alpha stays zero, so the spread colour shows only through filtering.
        if (n > 0) changed.emplace_back(i, Color(sum / n, 0.0f));
      }
    for (const auto& [i, c] : changed) px[i] = c;
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) t.SetPixel(x, y, px[static_cast<std::size_t>(y) * width + x]);
}

ArtPainter::Shape ArtPainter::Circle(glm::vec2 c, float r) {
  return {[=](glm::vec2 p) { return glm::length(p - c) - r; }, c - r, c + r};
}

ArtPainter::Shape ArtPainter::Ring(glm::vec2 c, float r, float w) {
  // With r = 10 and w = 4, a point 13 from the centre gives |13 - 10| - 2 = 1, one pixel outside
  // the band.
  return {[=](glm::vec2 p) { return std::abs(glm::length(p - c) - r) - w * 0.5f; }, c - (r + w * 0.5f),
          c + (r + w * 0.5f)};
}

ArtPainter::Shape ArtPainter::RoundedRect(glm::vec2 c, glm::vec2 half, float r) {
  return {[=](glm::vec2 p) {
            // Measures from a box shrunk by r, then takes r off again, which rounds the corners.
            // With half (10, 5) and r = 2, a point 12 to the right has q = (4, -3) and distance 4
            // + 0 - 2 = 2; the centre has q = (-8, -3) and distance 0 - 3 - 2 = -5.
            const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
            return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
          },
          c - half, c + half};
}

ArtPainter::Shape ArtPainter::Segment(glm::vec2 a, glm::vec2 b, float r) {
  return {[=](glm::vec2 p) {
            const glm::vec2 pa = p - a, ba = b - a;
            // h is the nearest place along the segment, held to its ends, which makes the caps
            // round. When a and b coincide, the floor on the divisor gives h = 0 and the shape is
            // a circle.
            const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
            return glm::length(pa - ba * h) - r;
          },
          glm::min(a, b) - r, glm::max(a, b) + r};
}

// Needs at least one point, as v[0] seeds both the box and the distance. The points may run in
// either direction.
ArtPainter::Shape ArtPainter::Polygon(std::vector<glm::vec2> v) {
  glm::vec2 lo = v[0], hi = v[0];
  for (const glm::vec2& point : v) {
    lo = glm::min(lo, point);
    hi = glm::max(hi, point);
  }
  auto distance = [v = std::move(v)](glm::vec2 p) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i and starts at the last point, so the closing edge is included.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
      const glm::vec2 e = v[j] - v[i], w = p - v[i];
      const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      d = std::min(d, glm::dot(b, b));
      // Each edge crossed on one side of p flips the sign, so an odd number means inside. Taking
      // one end of the edge with >= and the other with < counts a vertex shared by two edges once.
      // In the square (0,0), (4,0), (4,4), (0,4), the point (1, 2) flips only at the edge x = 4
      // and gets -1.
      const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
  return {std::move(distance), lo, hi};
}

ArtPainter::Shape ArtPainter::Star(glm::vec2 c, float outer, float inner, int points, float rot) {
  std::vector<glm::vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    // Starts straight up and alternates outer and inner corners. Five points make ten corners 36
    // degrees apart: outer at 90, inner at 126, and so on.
    const float a = glm::radians(90.0f + rot) + glm::pi<float>() * i / points;
    const float r = i % 2 ? inner : outer;
    v.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
  }
  return Polygon(std::move(v));
}

ArtPainter::Shape ArtPainter::Arc(glm::vec2 c, float r, float w, float a0, float a1) {
  const float mid = glm::radians((a0 + a1) * 0.5f), half = glm::radians(std::abs(a1 - a0) * 0.5f);
  const glm::vec2 e0 = c + glm::vec2(std::cos(glm::radians(a0)), std::sin(glm::radians(a0))) * r;
  const glm::vec2 e1 = c + glm::vec2(std::cos(glm::radians(a1)), std::sin(glm::radians(a1))) * r;
  return {[=](glm::vec2 p) {
            const glm::vec2 d = p - c;
            float ang = std::atan2(d.y, d.x) - mid;
            // Wraps the angle from the arc's middle into half a turn either way, so an arc may
            // cross 180 degrees. From 170 to 190 the middle is 180; a point at -175 is -355 away,
            // which wraps to 5 and lies within the half width of 10.
            ang = std::remainder(ang, 2.0f * glm::pi<float>());
            if (std::abs(ang) <= half) return std::abs(glm::length(d) - r) - w * 0.5f;
            // Beyond the sweep the nearer end point decides, which gives the round ends.
            return std::min(glm::length(p - e0), glm::length(p - e1)) - w * 0.5f;
          },
          c - (r + w * 0.5f), c + (r + w * 0.5f)};
}

ArtPainter::Shape ArtPainter::Union(Shape a, Shape b) {
  const glm::vec2 lo = glm::min(a.min, b.min), hi = glm::max(a.max, b.max);
  return {[=](glm::vec2 p) { return std::min(a(p), b(p)); }, lo, hi};
}
ArtPainter::Shape ArtPainter::Subtract(Shape a, Shape b) {
  // Cutting away never adds to `a`, so its box still holds the result.
  const glm::vec2 lo = a.min, hi = a.max;
  return {[=](glm::vec2 p) { return std::max(a(p), -b(p)); }, lo, hi};
}
ArtPainter::Shape ArtPainter::Intersect(Shape a, Shape b) {
  // Only the overlap of the boxes can hold the result. For boxes far apart lo lies above hi, and
  // ForPixelsNear has no pixels to visit.
  const glm::vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
  return {[=](glm::vec2 p) { return std::max(a(p), b(p)); }, lo, hi};
}
ArtPainter::Shape ArtPainter::Rotated(Shape s, glm::vec2 c, float degrees) {
  // The point is turned backwards into the unturned shape's frame, while the box corners below are
  // turned forwards. Positive degrees therefore turn the shape counter-clockwise.
  const float a = glm::radians(-degrees), cs = std::cos(a), sn = std::sin(a);
  // The box of the turned box (none stays none).
  glm::vec2 lo = s.min, hi = s.max;
  // Turning infinite corners would mix infinities into NaN, so such a box is left as it is.
  if (std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y)) {
    const float back = glm::radians(degrees), bc = std::cos(back), bs = std::sin(back);
    const glm::vec2 corners[] = {s.min, {s.max.x, s.min.y}, s.max, {s.min.x, s.max.y}};
    lo = glm::vec2(std::numeric_limits<float>::infinity());
    hi = -lo;
    for (const glm::vec2& corner : corners) {
      const glm::vec2 d = corner - c;
      const glm::vec2 turned = c + glm::vec2(d.x * bc - d.y * bs, d.x * bs + d.y * bc);
      lo = glm::min(lo, turned);
      hi = glm::max(hi, turned);
    }
  }
  return {[=](glm::vec2 p) {
            const glm::vec2 d = p - c;
            return s(c + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs));
          },
          lo, hi};
}
ArtPainter::Shape ArtPainter::Grown(Shape s, float by) {
  // A negative `by` leaves the box as it was; it still holds the smaller shape.
  const glm::vec2 lo = s.min - std::max(by, 0.0f), hi = s.max + std::max(by, 0.0f);
  return {[=](glm::vec2 p) { return s(p) - by; }, lo, hi};
}

ArtPainter::Paint ArtPainter::LinearGradient(glm::vec2 from, const Color& a, glm::vec2 to, const Color& b) {
  const glm::vec2 d = to - from;
  const float len2 = std::max(glm::dot(d, d), 1e-6f);
  // The point is projected onto the line and held to its ends. From (0, 0) to (10, 0), the point
  // (2.5, 7) gives 25 / 100 = 0.25. If both ends coincide, the result is `a` everywhere.
  return [=](glm::vec2 p) { return glm::mix(a, b, std::clamp(glm::dot(p - from, d) / len2, 0.0f, 1.0f)); };
}

ArtPainter::Paint ArtPainter::RadialGradient(glm::vec2 c, float r, const Color& inner, const Color& outer) {
  return [=](glm::vec2 p) { return glm::mix(inner, outer, std::clamp(glm::length(p - c) / r, 0.0f, 1.0f)); };
}

}  // namespace engine
