/*
 * Generates the primitive and game-piece meshes. Each generator places vertices in a Builder,
 * mostly as a grid of rows and columns or as a profile turned about the y axis, and Build moves
 * the arrays into a Mesh. Builder settles the winding from the vertex normals, so a generator must
 * supply outward normals but may list corners in either order. Brick joins finished meshes instead
 * of filling a builder itself. Shared builds each basic shape on first request and hands the same
 * object to later callers.
 */
#include "engine/render/Meshes.h"

#include <array>
#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::Meshes {
namespace {

constexpr float kPi = glm::pi<float>();

// Mesh data under construction. Triangles are wound so that their geometric normal agrees with the vertex
// normals (outward), whatever order a generator lists them in.
struct Builder {
  std::vector<glm::vec3> pos, nrm;
  std::vector<glm::vec2> uv;
  std::vector<std::uint32_t> tri;

  std::uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 t) {
    pos.push_back(p);
    nrm.push_back(n);
    uv.push_back(t);
    return static_cast<std::uint32_t>(pos.size() - 1);
  }
  // The three vertices must already exist with their normals. For corners (0,0,0), (1,0,0),
  // (0,0,1) with normals up, the cross product points down, so b and c are swapped.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3 face = glm::cross(pos[b] - pos[a], pos[c] - pos[a]);
    if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a crease or a pole)
    if (glm::dot(face, nrm[a] + nrm[b] + nrm[c]) < 0.0f) std::swap(b, c);
    tri.insert(tri.end(), {a, b, c});
  }
  // A grid of (rows + 1) × (cols + 1) vertices from fn(row, col, out pos, out normal, out uv).
  template <class Fn>
  void Grid(int rows, int cols, Fn fn) {
    // Offsets the indices, so several grids can go into one builder, as the six faces of a box do.
    const auto base = static_cast<std::uint32_t>(pos.size());
    for (int r = 0; r <= rows; ++r)
      for (int c = 0; c <= cols; ++c) {
        glm::vec3 p, n;
        glm::vec2 t;
        fn(r, c, p, n, t);
        Vertex(p, n, t);
      }
    // Vertices lie row by row: with 4 columns of cells a row has 5, and at(1, 2) is base + 7.
    auto at = [&](int r, int c) { return base + static_cast<std::uint32_t>(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        Triangle(at(r, c), at(r + 1, c), at(r + 1, c + 1));
        Triangle(at(r, c), at(r + 1, c + 1), at(r, c + 1));
      }
  }
  // Moves the arrays out, so a builder yields one mesh.
  MeshPtr Build(std::string name) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->SetVertices(std::move(pos));
    mesh->SetNormals(std::move(nrm));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(tri));
    return mesh;
  }
};

// A point of a profile revolved about y: radius, height, the profile normal (radial, up) and v.
struct ProfilePoint {
  float r, y, nr, ny;
};

// Turns a profile into a surface. Without planar mapping, v follows the distance along the
// profile, from 1 at its first point to 0 at its last, so unevenly spaced points do not stretch
// the texture. Two points at one place with different normals make a hard edge; the empty band
// between them is dropped as degenerate.
void Lathe(Builder& b, const std::vector<ProfilePoint>& profile, int segments, bool planarUV, float uvScale) {
  float length = 0.0f;
  std::vector<float> v(profile.size(), 0.0f);
  for (std::size_t i = 1; i < profile.size(); ++i) {
    length += std::hypot(profile[i].r - profile[i - 1].r, profile[i].y - profile[i - 1].y);
    v[i] = length;
  }
  b.Grid(static_cast<int>(profile.size()) - 1, segments,
         [&](int r, int c, glm::vec3& p, glm::vec3& n, glm::vec2& t) {
           // The last column repeats the first one's positions with u = 1, so the texture does not
           // run backwards across the closing cell.
           const float phi = 2.0f * kPi * c / segments;
           const float cs = std::cos(phi), sn = std::sin(phi);
           const ProfilePoint& q = profile[r];
           p = {q.r * cs, q.y, q.r * sn};
           n = glm::normalize(glm::vec3(q.nr * cs, q.ny, q.nr * sn));
           t = planarUV
                   ? glm::vec2(p.x / uvScale + 0.5f, p.z / uvScale + 0.5f)
                   : glm::vec2(static_cast<float>(c) / segments, length > 0 ? 1.0f - v[r] / length : 0.0f);
         });
}

// Quarter or half arcs of a profile: centre (cr, cy), radius, from angle a0 to a1 in degrees; normals point
// away from the centre (convex) or towards it (concave).
void Arc(std::vector<ProfilePoint>& out, float cr, float cy, float radius, float a0, float a1, int steps,
         bool convex) {
  // Both ends are included: 90 to 0 degrees in 6 steps gives 7 points, 15 degrees apart.
  for (int i = 0; i <= steps; ++i) {
    const float a = glm::radians(a0 + (a1 - a0) * i / steps);
    const float s = convex ? 1.0f : -1.0f;
    out.push_back({cr + radius * std::cos(a), cy + radius * std::sin(a), s * std::cos(a), s * std::sin(a)});
  }
}

}  // namespace

// Rows run from the north pole down. Each pole is a whole row of coincident vertices with their
// own u, and the triangles that collapse there are dropped.
MeshPtr Sphere(int rings, int segments, float radius) {
  Builder b;
  b.Grid(rings, segments, [&](int r, int c, glm::vec3& p, glm::vec3& n, glm::vec2& t) {
    const float theta = kPi * r / rings;
    const float phi = 2.0f * kPi * c / segments;
    n = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    p = n * radius;
    t = {static_cast<float>(c) / segments, 1.0f - static_cast<float>(r) / rings};
  });
  return b.Build("Sphere");
}

// Divides each of the icosahedron's 20 faces into frequency² triangles and pushes their corners
// out to the sphere, so frequency 7 gives 980. Points are first shared by position, then turned
// into vertices that are duplicated only where texture coordinates differ.
MeshPtr Geosphere(int frequency, float radius) {
  const int n = std::max(frequency, 1);
  // The icosahedron with a vertex at each pole: two rings of five between them, half a step apart.
  std::vector<glm::vec3> corners = {{0, 1, 0}};
  // These put the rings on the unit sphere: 1/5 + 4/5 = 1.
  const float ringY = 1.0f / std::sqrt(5.0f), ringR = 2.0f / std::sqrt(5.0f);
  for (int ring = 0; ring < 2; ++ring)
    for (int k = 0; k < 5; ++k) {
      const float a = 2.0f * kPi * (k + 0.5f * ring) / 5.0f;
      corners.push_back({ringR * std::cos(a), ring == 0 ? ringY : -ringY, ringR * std::sin(a)});
    }
  corners.push_back({0, -1, 0});
  std::vector<std::array<int, 3>> faces;
  for (int k = 0; k < 5; ++k) {
    // Corner 0 is the top pole, 1 to 5 the upper ring, 6 to 10 the lower and 11 the bottom pole.
    // The remainder closes the rings: for k = 4, u1 is 1 and l1 is 6.
    const int u0 = 1 + k, u1 = 1 + (k + 1) % 5, l0 = 6 + k, l1 = 6 + (k + 1) % 5;
    faces.insert(faces.end(), {{0, u0, u1}, {u0, l0, u1}, {u1, l0, l1}, {11, l0, l1}});
  }
  // Points on the sphere, shared by neighbouring faces.
  std::vector<glm::vec3> points;
  std::map<std::array<int, 3>, std::uint32_t> byPosition;
  auto point = [&](glm::vec3 p) {
    p = glm::normalize(p);
    // Neighbouring faces compute their common edge points with slightly different rounding; keys
    // in steps of 0.00001 bring them back to one index.
    const std::array<int, 3> key = {static_cast<int>(std::lround(p.x * 1e5f)),
                                    static_cast<int>(std::lround(p.y * 1e5f)),
                                    static_cast<int>(std::lround(p.z * 1e5f))};
    auto [it, added] = byPosition.emplace(key, static_cast<std::uint32_t>(points.size()));
    if (added) points.push_back(p);
    return it->second;
  };
  std::vector<std::array<std::uint32_t, 3>> triangles;
  for (const auto& f : faces) {
    const glm::vec3 a = corners[f[0]], b = corners[f[1]], c = corners[f[2]];
    // Walks i steps towards b and j towards c; i + j must not exceed n, or the point leaves the
    // face.
    auto at = [&](int i, int j) {
      return point(a + (b - a) * (static_cast<float>(i) / n) + (c - a) * (static_cast<float>(j) / n));
    };
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n - i; ++j) {
        // With n = 3 a face gets 6 triangles pointing its own way and 3 inverted ones between
        // them, 9 in all.
        triangles.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
        if (i + j < n - 1) triangles.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
      }
  }
  // Texture coordinates as Sphere's: u around y from +x, v up from the south pole. Triangles across the seam
  // take copies of their vertices on the far side (u + 1), and each triangle at a pole its own copy of the
  // pole, at the u of the triangle's other two.
  auto longitude = [](glm::vec3 p) {
    // atan2 gives minus half a turn to half a turn; the negative half moves up, so -0.25 becomes
    // 0.75.
    const float u = std::atan2(p.z, p.x) / (2.0f * kPi);
    return u < 0.0f ? u + 1.0f : u;
  };
  Builder builder;
  // Keyed by point and u together: a seam point used at both u = 0 and u = 1 becomes two vertices,
  // while other points stay shared.
  std::map<std::pair<std::uint32_t, float>, std::uint32_t> copies;
  auto vertex = [&](std::uint32_t i, float u) {
    auto [it, added] = copies.emplace(std::make_pair(i, u), 0u);
    if (added) {
      const glm::vec3 p = points[i];
      it->second = builder.Vertex(p * radius, p, {u, 1.0f - std::acos(std::clamp(p.y, -1.0f, 1.0f)) / kPi});
    }
    return it->second;
  };
  for (const auto& t : triangles) {
    float u[3];
    bool pole[3];
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 p = points[t[k]];
      // A pole has no longitude, so its u must not count towards the triangle's span.
      pole[k] = std::abs(p.x) < 1e-5f && std::abs(p.z) < 1e-5f;
      u[k] = longitude(p);
    }
    float lo = 1.0f, hi = 0.0f;
    for (int k = 0; k < 3; ++k) {
      if (pole[k]) continue;
      lo = std::min(lo, u[k]);
      hi = std::max(hi, u[k]);
    }
    // No triangle really spans half a turn, so a wider range means it crosses the seam: 0.8 and 0
    // become 0.8 and 1.
    for (int k = 0; k < 3; ++k)
      if (!pole[k] && hi - lo > 0.5f && u[k] < 0.5f) u[k] += 1.0f;
    // Must follow the seam shift, so that the average falls between the corners: 0.8 and 1 give
    // 0.9, where the unshifted pair would give 0.4.
    for (int k = 0; k < 3; ++k) {
      if (!pole[k]) continue;
      float sum = 0.0f;
      for (int m = 0; m < 3; ++m) sum += pole[m] ? 0.0f : u[m];
      u[k] = sum / 2.0f;
    }
    builder.Triangle(vertex(t[0], u[0]), vertex(t[1], u[1]), vertex(t[2], u[2]));
  }
  return builder.Build("Sphere");
}

// Lays a grid over each face of the sharp box, then pulls each point to the given radius from the
// nearest point of a smaller inner box. Flat areas stay in place while edges and corners become
// round.
MeshPtr RoundedBox(glm::vec3 size, float radius, int cornerSegments) {
  const glm::vec3 h = size * 0.5f;
  // A radius beyond half the shortest side would turn the inner box inside out.
  radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  const glm::vec3 inner = h - glm::vec3(radius);
  // Per axis: the corner band gets cornerSegments steps, the flat middle one.
  auto stops = [&](float half, float in) {
    std::vector<float> s;
    // A half of 1 with an inner 0.8 and 2 segments gives -1, -0.9, -0.8, 0.8, 0.9, 1. Radius 0
    // leaves only the two ends.
    const int cs = radius > 0.0f ? cornerSegments : 0;
    for (int k = 0; k <= cs; ++k) s.push_back(-half + (half - in) * k / std::max(cs, 1));
    if (cs == 0) s = {-half};
    s.push_back(in);
    for (int k = 1; k <= cs; ++k) s.push_back(in + (half - in) * k / cs);
    return s;
  };
  const std::array<std::vector<float>, 3> axis = {stops(h.x, inner.x), stops(h.y, inner.y),
                                                  stops(h.z, inner.z)};
  Builder b;
  for (int face = 0; face < 6; ++face) {
    const int ax = face / 2;  // axis of the face normal
    const float sign = face % 2 ? -1.0f : 1.0f;
    // The other two axes in cyclic order: face 3 has its normal along -y and spans z and x.
    const int u = (ax + 1) % 3, w = (ax + 2) % 3;
    const auto& su = axis[u];
    const auto& sw = axis[w];
    b.Grid(static_cast<int>(su.size()) - 1, static_cast<int>(sw.size()) - 1,
           [&](int r, int c, glm::vec3& p, glm::vec3& n, glm::vec2& t) {
             glm::vec3 q;
             q[ax] = sign * h[ax];
             q[u] = su[r];
             q[w] = sw[c];
             const glm::vec3 core = glm::clamp(q, -inner, inner);
             const glm::vec3 d = q - core;
             glm::vec3 faceN(0.0f);
             faceN[ax] = sign;
             // With radius 0 the point lies on the inner box and the difference is zero, so the
             // face's own normal is used and the edges stay sharp.
             n = glm::length(d) > 1e-6f ? glm::normalize(d) : faceN;
             p = radius > 0.0f ? core + n * radius : q;
             t = {(q[u] / size[u]) + 0.5f, (q[w] / size[w]) + 0.5f};
           });
  }
  return b.Build("RoundedBox");
}

// Radius 0 leaves one cell per face: 24 vertices and 12 triangles.
MeshPtr Cube(float size) {
  auto m = RoundedBox(glm::vec3(size), 0.0f, 0);
  m->SetName("Cube");
  return m;
}

// Each rim appears twice in the profile, once with the cap's normal and once with the wall's,
// which keeps the edge hard.
MeshPtr Cylinder(float radius, float height, int segments) {
  const float y = height * 0.5f;
  Builder b;
  Lathe(b,
        {{0, y, 0, 1},
         {radius, y, 0, 1},
         {radius, y, 1, 0},
         {radius, -y, 1, 0},
         {radius, -y, 0, -1},
         {0, -y, 0, -1}},
        segments, false, 1.0f);
  return b.Build("Cylinder");
}

MeshPtr RoundedCylinder(float radius, float height, float rim, int segments) {
  // A larger rim would carry the arcs across the axis or past each other.
  rim = std::clamp(rim, 0.0f, std::min(radius, height * 0.5f));
  const float y = height * 0.5f;
  std::vector<ProfilePoint> p{{0, y, 0, 1}};
  Arc(p, radius - rim, y - rim, rim, 90, 0, 6, true);
  Arc(p, radius - rim, -y + rim, rim, 0, -90, 6, true);
  p.push_back({0, -y, 0, -1});
  Builder b;
  Lathe(b, p, segments, false, 1.0f);
  return b.Build("RoundedCylinder");
}

MeshPtr Capsule(float radius, float height, int rings, int segments) {
  // The height includes both caps: height 2 with radius 0.5 puts their centres at 0.5 and -0.5.
  // Heights under twice the radius give a sphere.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<ProfilePoint> p;
  const int steps = std::max(rings / 2, 2);
  Arc(p, 0, half, radius, 90, 0, steps, true);
  Arc(p, 0, -half, radius, 0, -90, steps, true);
  Builder b;
  Lathe(b, p, segments, false, 1.0f);
  return b.Build("Capsule");
}

// The major radius runs from the axis to the middle of the tube, so the outer edge lies at major +
// minor.
MeshPtr Torus(float major, float minor, int majorSegments, int minorSegments) {
  Builder b;
  b.Grid(majorSegments, minorSegments, [&](int r, int c, glm::vec3& p, glm::vec3& n, glm::vec2& t) {
    const float u = 2.0f * kPi * r / majorSegments, v = 2.0f * kPi * c / minorSegments;
    const glm::vec3 ring(std::cos(u), 0, std::sin(u));
    n = ring * std::cos(v) + glm::vec3(0, std::sin(v), 0);
    p = ring * major + n * minor;
    t = {static_cast<float>(r) / majorSegments, static_cast<float>(c) / minorSegments};
  });
  return b.Build("Torus");
}

MeshPtr Plane(float size, int cells) {
  Builder b;
  b.Grid(cells, cells, [&](int r, int c, glm::vec3& p, glm::vec3& n, glm::vec2& t) {
    t = {static_cast<float>(c) / cells, static_cast<float>(r) / cells};
    p = {(t.x - 0.5f) * size, 0, (t.y - 0.5f) * size};
    n = {0, 1, 0};
  });
  return b.Build("Plane");
}

MeshPtr Quad(float size) {
  Builder b;
  b.Grid(1, 1, [&](int r, int c, glm::vec3& p, glm::vec3& n, glm::vec2& t) {
    t = {static_cast<float>(c), static_cast<float>(r)};
    p = {(t.x - 0.5f) * size, (t.y - 0.5f) * size, 0};
    // Faces -z, and Triangle orders the corners to match.
    n = {0, 0, -1};
  });
  return b.Build("Quad");
}

MeshPtr Disc(float radius, int segments) {
  Builder b;
  // Dividing by the diameter fits the disc into the texture: x = -radius maps to 0 and x = radius
  // to 1.
  Lathe(b, {{0, 0, 0, 1}, {radius, 0, 0, 1}}, segments, true, radius * 2.0f);
  return b.Build("Disc");
}

MeshPtr Brick(glm::vec3 size, int studsX, int studsZ) {
  auto body = RoundedBox(size, std::min({size.x, size.y, size.z}) * 0.12f, 3);
  // The tighter of the two spacings sizes the studs, so they stay round and clear of each other on
  // uneven bricks. Both counts must be at least 1.
  const float pitch = std::min(size.x / studsX, size.z / studsZ);
  const float studR = pitch * 0.3f, studH = size.y * 0.3f;
  auto stud = RoundedCylinder(studR, studH, studR * 0.25f, 24);
  for (int i = 0; i < studsX; ++i)
    for (int k = 0; k < studsZ; ++k) {
      // Studs sit at cell centres: 2 studs on a width of 2 lie at -0.5 and 0.5. They sink 0.01
      // into the body so that no gap shows.
      const glm::vec3 at((i + 0.5f) * size.x / studsX - size.x * 0.5f, size.y * 0.5f + studH * 0.5f - 0.01f,
                         (k + 0.5f) * size.z / studsZ - size.z * 0.5f);
      body->Append(*stud, glm::translate(glm::mat4(1.0f), at));
    }
  body->SetName("Brick");
  return body;
}

MeshPtr Star(float outer, float inner, float thickness) {
  Builder b;
  const float y = thickness * 0.5f;
  std::vector<glm::vec2> ring;
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart, starting with an outer tip towards +z.
    const float a = kPi * 0.5f + kPi * i / 5.0f;
    const float r = i % 2 ? inner : outer;
    ring.push_back({r * std::cos(a), r * std::sin(a)});
  }
  for (float side : {1.0f, -1.0f}) {
    const auto centre = b.Vertex({0, side * y, 0}, {0, side, 0}, {0.5f, 0.5f});
    std::vector<std::uint32_t> idx;
    for (auto& q : ring) idx.push_back(b.Vertex({q.x, side * y, q.y}, {0, side, 0}, q / (2 * outer) + 0.5f));
    for (std::size_t i = 0; i < idx.size(); ++i) b.Triangle(centre, idx[i], idx[(i + 1) % idx.size()]);
  }
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const glm::vec2 a = ring[i], c = ring[(i + 1) % ring.size()];
    const glm::vec2 d = glm::normalize(c - a);
    glm::vec3 n(d.y, 0, -d.x);
    // The edge's midpoint serves as the outward direction; a normal facing the centre is flipped,
    // since Triangle takes its winding from it.
    if (glm::dot(glm::vec2(n.x, n.z), (a + c) * 0.5f) < 0) n = -n;
    // Each wall has its own four vertices, because sharing them with the caps or the next wall
    // would smooth the edges.
    const auto v0 = b.Vertex({a.x, y, a.y}, n, {0, 1}), v1 = b.Vertex({c.x, y, c.y}, n, {1, 1});
    const auto v2 = b.Vertex({c.x, -y, c.y}, n, {1, 0}), v3 = b.Vertex({a.x, -y, a.y}, n, {0, 0});
    b.Triangle(v0, v1, v2);
    b.Triangle(v0, v2, v3);
  }
  return b.Build("Star");
}

// The profile starts at the middle of the floor, curves up a concave fillet to the inner wall,
// goes over the half-round rim, down the outside and back to the axis underneath.
MeshPtr RoundTray(float radius, float rimHeight, float rimWidth, int segments) {
  const float fillet = std::min(rimHeight * 0.4f, 0.15f);
  const float half = rimWidth * 0.5f;
  // Keeps the rim's arc from starting below the top of the fillet. A low tray with a wide rim
  // therefore ends up higher than rimHeight: 0.2 high with a rim 0.4 wide peaks at 0.28.
  const float top = std::max(rimHeight - half, fillet);
  const float depth = 0.2f;
  // Rings across the floor too: the light that is taken per vertex (the highlight's direction, the fill)
  // stays true over a broad surface.
  std::vector<ProfilePoint> p;
  // Stops at five sixths of the way, because the fillet's first point is the sixth step.
  for (int i = 0; i < 6; ++i) p.push_back({(radius - fillet) * i / 6.0f, 0, 0, 1});
  Arc(p, radius - fillet, fillet, fillet, -90, 0, 4, false);
  Arc(p, radius + half, top, half, 180, 0, 10, true);
  p.push_back({radius + rimWidth, -depth, 1, 0});
  p.push_back({radius + rimWidth, -depth, 0, -1});
  p.push_back({0, -depth, 0, -1});
  Builder b;
  Lathe(b, p, segments, true, 2.0f * (radius + rimWidth));
  return b.Build("RoundTray");
}

// Callers receive the same mesh, so editing it changes the shape for all of them. Map entries do
// not move, so the reference stays valid as other types are added.
const MeshPtr& Shared(PrimitiveType type) {
  // Never destroyed, so meshes outlive every renderer at exit.
  static auto* cache = new std::map<PrimitiveType, MeshPtr>();
  auto& slot = (*cache)[type];
  if (!slot) {
    switch (type) {
      case PrimitiveType::Sphere:
        // Outlines stay within about a third of a pixel of the true circle at every level, as those of the
        // latitude-longitude spheres of 24 x 32, 16 x 24 and 12 x 16 did with half again the triangles.
        slot = Geosphere(7);
        slot->SetShadowMesh(Geosphere(3));
        {
          // The levels form a chain, with the middle mesh carrying the coarsest: 980 triangles,
          // then 500, then 180.
          MeshPtr middle = Geosphere(5);
          middle->SetLowDetail(Geosphere(3), 18.0f);
          slot->SetLowDetail(std::move(middle), 38.0f);
        }
        break;
      case PrimitiveType::Capsule:
        slot = Capsule();
        slot->SetShadowMesh(Capsule(0.5f, 2.0f, 6, 14));
        break;
      case PrimitiveType::Cylinder:
        slot = Cylinder();
        break;
      case PrimitiveType::Cube:
        slot = Cube();
        break;
      case PrimitiveType::Plane:
        slot = Plane();
        break;
      case PrimitiveType::Quad:
        slot = Quad();
        break;
    }
  }
  return slot;
}

}  // namespace engine::Meshes
