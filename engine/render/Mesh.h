#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/Bounds.h"
#include "engine/render/Color.h"

namespace engine {

// Triangle mesh data on the CPU. The renderer uploads it when it first draws it and again whenever its
// version changes.
class Mesh : public Object {
 public:
  explicit Mesh(std::string name = "Mesh");
  ~Mesh() override;

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<std::uint32_t>& triangles() const { return triangles_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  void SetVertices(std::vector<glm::vec3> v);
  void SetNormals(std::vector<glm::vec3> n);
  void SetUV(std::vector<glm::vec2> uv);
  void SetColors(std::vector<Color> c);
  void SetTriangles(std::vector<std::uint32_t> t);
  void Clear();

  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // Appends another mesh carried by a matrix (normals follow).
  void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f));

  // A coarser stand-in drawn into the shadow map instead of this mesh (the shadow is soft anyway).
  const std::shared_ptr<Mesh>& shadowMesh() const { return shadowMesh_; }
  void SetShadowMesh(std::shared_ptr<Mesh> m) { shadowMesh_ = std::move(m); }

  // A coarser copy drawn instead of this mesh while it is smaller on screen than the given radius in pixels
  // (the largest half-extent of its box, scaled): a small ball needs fewer triangles for the same outline,
  // and a software rasteriser shades whole blocks of pixels per triangle, so sliver triangles cost far more
  // than the pixels they cover.
  struct LowDetail {
    std::shared_ptr<Mesh> mesh;
    float belowPixels = 0.0f;
  };
  const LowDetail& lowDetail() const { return lowDetail_; }
  void SetLowDetail(std::shared_ptr<Mesh> m, float belowPixels) { lowDetail_ = {std::move(m), belowPixels}; }

  // Bumped by every change; the renderer re-uploads on a new version.
  std::uint64_t version() const { return version_; }

 private:
  void Touch();
  std::vector<glm::vec3> vertices_, normals_;
  std::vector<glm::vec2> uv_;
  std::vector<Color> colors_;
  std::vector<std::uint32_t> triangles_;
  Bounds bounds_;
  std::shared_ptr<Mesh> shadowMesh_;
  LowDetail lowDetail_;
  std::uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
