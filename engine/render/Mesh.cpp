/*
 * Stores and edits the arrays of a triangle mesh. Replacing, clearing or appending vertices
 * refreshes the bounds too, while normals are rebuilt only on request. Changes to the arrays end
 * in Touch, whose version number shows that an uploaded copy is out of date.
 */
#include "engine/render/Mesh.h"

#include "engine/render/GpuResources.h"

namespace engine {

Mesh::Mesh(std::string name) : Object(std::move(name)) {}

Mesh::~Mesh() {
  GpuResources::Released(GetInstanceID());
}

void Mesh::Touch() {
  ++version_;
}

void Mesh::SetVertices(std::vector<glm::vec3> v) {
  vertices_ = std::move(v);
  RecalculateBounds();
  Touch();
}
void Mesh::SetNormals(std::vector<glm::vec3> n) {
  normals_ = std::move(n);
  Touch();
}
void Mesh::SetUV(std::vector<glm::vec2> uv) {
  uv_ = std::move(uv);
  Touch();
}
void Mesh::SetColors(std::vector<Color> c) {
  colors_ = std::move(c);
  Touch();
}
void Mesh::SetTriangles(std::vector<std::uint32_t> t) {
  triangles_ = std::move(t);
  Touch();
}
void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = {};
  Touch();
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), glm::vec3(0.0f));
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const auto a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    // Triangles may be set before their vertices, so indices past the end are skipped.
    if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
    // Left unnormalised: its length is twice the triangle's area, so large triangles weigh more in
    // the shared normal.
    const glm::vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (auto& n : normals_) {
    const float len = glm::length(n);
    // A vertex that no triangle gives a direction points up, which avoids dividing by zero.
    n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
  }
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  glm::vec3 lo = vertices_[0], hi = vertices_[0];
  for (const auto& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::Append(const Mesh& other, const glm::mat4& m) {
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  // The inverse transpose keeps normals perpendicular to the surface when the matrix scales
  // unevenly.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  const bool hadColors = !colors_.empty() || !other.colors_.empty();
  // Brings both arrays to the vertex count first, or the appended entries would belong to the
  // wrong vertices.
  normals_.resize(base, glm::vec3(0, 1, 0));
  uv_.resize(base, glm::vec2(0.0f));
  for (std::size_t i = 0; i < other.vertices_.size(); ++i) {
    vertices_.push_back(glm::vec3(m * glm::vec4(other.vertices_[i], 1.0f)));
    normals_.push_back(i < other.normals_.size() ? glm::normalize(nm * other.normals_[i])
                                                 : glm::vec3(0, 1, 0));
    uv_.push_back(i < other.uv_.size() ? other.uv_[i] : glm::vec2(0.0f));
  }
  if (hadColors) {
    colors_.resize(base, Colors::white);
    for (std::size_t i = 0; i < other.vertices_.size(); ++i)
      colors_.push_back(i < other.colors_.size() ? other.colors_[i] : Colors::white);
  }
  // Indices shift past the existing vertices: with 24 already there, index 3 becomes 27.
  for (auto t : other.triangles_) triangles_.push_back(base + t);
  RecalculateBounds();
  Touch();
}

}  // namespace engine
