/*
 * Keeps GPU copies of meshes and textures in tables keyed by instance ID. MeshFor and TextureFor
 * upload only when an entry is new or its version differs, and ReleaseDead drops the entries whose
 * owners are gone. All instanced draws share one buffer: a pass fills instanceData, uploads it,
 * then moves the attribute pointers to each group's first instance. Init must run first, because
 * the vertex arrays made by MeshFor refer to that buffer.
 */
#include "engine/backend/GLResources.h"

#include "engine/render/Color.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Mesh.h"
#include "engine/render/MipChain.h"
#include "engine/render/Texture.h"

namespace engine::backend {

GLResources::~GLResources() {
  for (auto& [id, m] : meshes_) Free(m);
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &emptyVao);
  glDeleteTextures(1, &whiteTexture_);
}

void GLResources::Free(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
}

void GLResources::Init() {
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &emptyVao);
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GLResources::ReleaseDead() {
  // The list holds bare ids that do not say what they belonged to, so both tables are searched. An
  // id that was never drawn is in neither.
  for (int id : GpuResources::TakeReleased()) {
    if (auto it = meshes_.find(id); it != meshes_.end()) {
      Free(it->second);
      meshes_.erase(it);
    }
    if (auto it = textures_.find(id); it != textures_.end()) {
      glDeleteTextures(1, &it->second.id);
      textures_.erase(it);
    }
  }
}

// Leaves no vertex array bound after an upload, so callers bind the returned one themselves. The
// reference survives later insertions into the table, but not the entry's removal by ReleaseDead.
GpuMesh& GLResources::MeshFor(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.GetInstanceID()];
  // A changed version falls through and refills the same GL objects; new names are made only for a
  // new entry.
  if (g.vao && g.version == mesh.version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.version = mesh.version();
  const auto& v = mesh.vertices();
  std::vector<float> data;
  data.reserve(v.size() * 12);
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Attribute arrays may be shorter than the vertices. Defaults fill the gaps, so every vertex
    // has the same 12 floats: 3 position, 3 normal, 2 uv and 4 colour.
    const glm::vec3 n = i < mesh.normals().size() ? mesh.normals()[i] : glm::vec3(0, 1, 0);
    const glm::vec2 t = i < mesh.uv().size() ? mesh.uv()[i] : glm::vec2(0.0f);
    const Color c = i < mesh.colors().size() ? mesh.colors()[i] : Colors::white;
    data.insert(data.end(), {v[i].x, v[i].y, v[i].z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
  }
  std::vector<std::uint32_t> indices;
  for (auto idx : mesh.triangles())
    if (idx < v.size()) indices.push_back(idx);
  // Cuts an incomplete last triangle: 7 indices become 7 - 1 = 6.
  indices.resize(indices.size() - indices.size() % 3);
  g.indexCount = static_cast<GLsizei>(indices.size());
  // Bound before the buffers, because the vertex array records the index buffer and the attribute
  // pointers. Otherwise they would land in whichever array was bound before.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 12 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Attributes 4 to 11 are the eight columns of the two instance matrices. A divisor of 1 advances
  // them once per instance instead of once per vertex.
  for (int k = 0; k < 8; ++k) {
    glEnableVertexAttribArray(4 + k);
    glVertexAttribDivisor(4 + k, 1);
  }
  BindInstances(0);
  glBindVertexArray(0);
  return g;
}

void GLResources::BindInstances(std::size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  // In bytes: an instance takes 32 × 4 = 128, so instance 3 starts at 384 and its second matrix,
  // at k = 4, at 384 + 64 = 448. OpenGL 3.3 has no base-instance draw, so the pointers are moved
  // instead.
  const std::size_t base = firstInstance * stride;
  for (int k = 0; k < 8; ++k)
    glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
}

void GLResources::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Asking for fresh storage first lets the driver keep the old contents for draws still in
  // flight, rather than wait for them before the copy.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)),
                  instanceData.data());
}

// An upload binds the texture on the active unit, while a cached one is returned without binding.
GLuint GLResources::TextureFor(const Texture2D* tex) {
  if (!tex) return whiteTexture_;
  GpuTexture& g = textures_[tex->GetInstanceID()];
  if (g.id && g.version == tex->version()) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  g.version = tex->version();
  glBindTexture(GL_TEXTURE_2D, g.id);
  // Rows are tightly packed. With the default alignment of 4, a one-byte texture 5 pixels wide
  // would be read as 8 bytes per row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool alpha = tex->format() == TextureFormat::Alpha8;
  const std::uint8_t* pixels = tex->pixels().data();
  std::vector<std::uint8_t> rgba;
  if (alpha && kTextureSwizzle) {
    // The single stored channel is read as white with that value as alpha.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  } else if (alpha) {  // white with the coverage as alpha, as the swizzle would read it
    rgba.assign(tex->pixels().size() * 4, 255);
    for (std::size_t i = 0; i < tex->pixels().size(); ++i) rgba[4 * i + 3] = tex->pixels()[i];
    pixels = rgba.data();
  }
  const bool oneByte = alpha && kTextureSwizzle;
  const auto upload = [oneByte](GLint level, int width, int height, const std::uint8_t* data) {
    glTexImage2D(GL_TEXTURE_2D, level, oneByte ? GL_R8 : GL_RGBA8, width, height, 0,
                 oneByte ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, data);
  };
  upload(0, tex->width(), tex->height(), pixels);
  // Point filtering reads level 0 alone, so it needs no chain.
  const bool mips = tex->mipmaps && tex->filterMode != FilterMode::Point;
  // Made here rather than by glGenerateMipmap, which llvmpipe runs as a draw per level, with shaders
  // compiled for it: a third of a start in a window.
  if (mips) {
    GLint level = 0;
    // Level 0 is uploaded above, so the increment comes first and the chain starts at level 1.
    for (const MipLevel& m : MipChain(pixels, tex->width(), tex->height(), oneByte ? 1 : 4))
      upload(++level, m.width, m.height, m.pixels.data());
  }
  // A mipmap filter is chosen only when the chain was uploaded; with levels missing the texture
  // would be incomplete and sample as black. Trilinear blends two levels, the other mipmapped
  // modes take the nearest.
  GLint min = GL_LINEAR, mag = GL_LINEAR;
  if (tex->filterMode == FilterMode::Point) {
    min = mag = GL_NEAREST;
  } else if (mips) {
    min = tex->filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  const GLint wrap = tex->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return g.id;
}

void GLResources::BindTexture(int unit, const Texture2D* tex) {
  // The unit is selected first because TextureFor may bind while uploading. It stays active
  // afterwards.
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, TextureFor(tex));
}

}  // namespace engine::backend
