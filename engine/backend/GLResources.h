#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/backend/GL.h"

namespace engine {
class Mesh;
class Texture2D;
}  // namespace engine

namespace engine::backend {

inline constexpr int kInstanceFloats = 32;  // model and decal matrices

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  std::uint64_t version = 0;
};

struct GpuTexture {
  GLuint id = 0;
  std::uint64_t version = 0;
};

// The GPU copies of meshes and textures, made when first drawn and again when their version changes, freed
// when the engine releases them; and the instance buffer the instanced draws read their matrices from.
class GLResources {
 public:
  std::vector<float> instanceData;  // kInstanceFloats per instance, filled by the pass that draws
  GLuint emptyVao = 0;              // for draws that make their vertices in the shader

  GLResources() = default;
  GLResources(const GLResources&) = delete;
  GLResources& operator=(const GLResources&) = delete;
  ~GLResources();

  void Init();
  void ReleaseDead();
  GpuMesh& MeshFor(const Mesh& mesh);
  GLuint TextureFor(const Texture2D* tex);  // null: plain white
  void BindTexture(int unit, const Texture2D* tex);
  // Points the instance attributes of the bound vertex array at an instance in the instance buffer.
  void BindInstances(std::size_t firstInstance);
  void UploadInstances();

 private:
  static void Free(GpuMesh& m);

  std::unordered_map<int, GpuMesh> meshes_;
  std::unordered_map<int, GpuTexture> textures_;
  GLuint instanceVbo_ = 0;
  GLuint whiteTexture_ = 0;
};

}  // namespace engine::backend
