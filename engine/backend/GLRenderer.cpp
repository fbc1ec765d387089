#include "engine/backend/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/GL.h"
#include "engine/backend/GLShaders.h"
#include "engine/backend/Window.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasRendering.h"

namespace engine::backend {
namespace {

constexpr int kOpaqueQueueLimit = 2500;  // queues below draw front to back as opaque, the rest blended
constexpr int kInstanceFloats = 32;      // model and decal matrices

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  GLint Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    locations.emplace(name, loc);
    return loc;
  }
  void Use() const { glUseProgram(id); }
  void Set(const char* n, const glm::mat4& m) { glUniformMatrix4fv(Loc(n), 1, GL_FALSE, glm::value_ptr(m)); }
  void Set(const char* n, const glm::vec4& v) { glUniform4fv(Loc(n), 1, glm::value_ptr(v)); }
  void Set(const char* n, const glm::vec3& v) { glUniform3fv(Loc(n), 1, glm::value_ptr(v)); }
  void Set(const char* n, const glm::vec2& v) { glUniform2fv(Loc(n), 1, glm::value_ptr(v)); }
  void Set(const char* n, float v) { glUniform1f(Loc(n), v); }
  void SetInt(const char* n, int v) { glUniform1i(Loc(n), v); }
};

GLuint Compile(GLenum type, const char* source, const char* what) {
  const GLuint s = glCreateShader(type);
  std::string text = source;
  const std::string_view desktop = kDesktopGlslVersion;
  if (text.starts_with(desktop)) text.replace(0, desktop.size(), kGlslVersion);
  const char* translated = text.c_str();
  glShaderSource(s, 1, &translated, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Debug::LogError(fmt::format("Shader {0} does not compile: {1}", what, log));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool Link(Program& p, const char* vs, const char* fs, const char* what) {
  const GLuint v = Compile(GL_VERTEX_SHADER, vs, what), f = Compile(GL_FRAGMENT_SHADER, fs, what);
  if (!v || !f) return false;
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    Debug::LogError(fmt::format("Shader {0} does not link: {1}", what, log));
    return false;
  }
  return true;
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  std::uint64_t version = 0;
};

struct GpuTexture {
  GLuint id = 0;
  std::uint64_t version = 0;
};

// The six planes of a view-projection, for culling boxes.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
  }
  bool Visible(const Bounds& b) const {
    for (const auto& p : planes) {
      const glm::vec3 n(p);
      const float r = glm::dot(glm::abs(n), b.extents);
      if (glm::dot(n, b.center) + p.w + r < 0.0f) return false;
    }
    return true;
  }
};

void SetBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

// What a projector material shows: pooled copies with the same picture draw in one instanced group.
std::tuple<const Texture2D*, const Texture2D*, float, float, float, float> DecalLook(const Material* d) {
  if (!d) return {nullptr, nullptr, 0.0f, 0.0f, 0.0f, 0.0f};
  const Texture2D* picture = d->GetTexture(Material::kDecalTex).get();
  if (!picture) picture = d->mainTexture().get();
  const Color c = d->HasProperty(Material::kColor) ? d->color() : Colors::white;
  return {picture, d->GetTexture(Material::kFalloffTex).get(), c.r, c.g, c.b, c.a};
}

glm::vec4 TextureST(const Material& m, int id) {
  const glm::vec2 s = m.GetTextureScale(id), o = m.GetTextureOffset(id);
  return {s.x, s.y, o.x, o.y};
}

}  // namespace

struct GLRenderer::Impl {
  Window* window = nullptr;
  Settings settings;
  Program standardVariants[16];  // by MAIN_TEX | DECAL | SHADOWS | VERTEX_COLOR, linked when first used
  Program unlit, error, shadow, decal, cameraProjector, dynamic, sky, ui, present;
  std::unordered_map<int, GpuMesh> meshes;
  std::unordered_map<int, GpuTexture> textures;
  GLuint instanceVbo = 0;
  std::vector<float> instanceData;
  GLuint dynamicVao = 0, dynamicVbo = 0, dynamicIbo = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  GLuint emptyVao = 0;
  GLuint whiteTexture = 0;
  int width = 0, height = 0, samples = 0;
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  GLuint resolveFbo = 0, resolveColor = 0, resolveDepth = 0;
  GLuint shadowFbo = 0, shadowTexture = 0;
  glm::mat4 lightViewProj{1.0f};
  bool shadowsThisFrame = false;
  std::vector<float> shadowSignature;  // what the shadow map shows: the light's matrix, the casters' poses
  std::vector<std::pair<const Mesh*, std::uint64_t>> shadowShapes;  // and their meshes
  std::vector<const Mesh*> drawn;  // per draw of the camera being drawn: the mesh or its coarser copy
  Stats* stats = nullptr;

  ~Impl() {
    for (auto& [id, m] : meshes) Free(m);
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteVertexArrays(1, &dynamicVao);
    glDeleteBuffers(1, &dynamicVbo);
    glDeleteBuffers(1, &dynamicIbo);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiVbo);
    glDeleteBuffers(1, &uiIbo);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteTextures(1, &whiteTexture);
    FreeTargets();
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
    for (Program* p : {&unlit, &error, &shadow, &decal, &cameraProjector, &dynamic, &sky, &ui, &present})
      if (p->id) glDeleteProgram(p->id);
    for (Program& p : standardVariants)
      if (p.id) glDeleteProgram(p.id);
  }

  static void Free(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  bool Init() {
    using namespace shaders;
    const std::string unlitVertex =
        std::string(kDesktopGlslVersion) + "#define MAIN_TEX\n#define VERTEX_COLOR\n" + kMeshVertex;
    const std::string plainVertex = std::string(kDesktopGlslVersion) + kMeshVertex;
    bool ok = Standard(false, false, false, false).id != 0 && Standard(true, true, true, true).id != 0;
    ok = Link(unlit, unlitVertex.c_str(), kUnlitFragment, "Unlit") && ok;
    ok = Link(error, plainVertex.c_str(), kErrorFragment, "Hidden/InternalErrorShader") && ok;
    ok = Link(shadow, kShadowVertex, kShadowFragment, "ShadowCaster") && ok;
    ok = Link(decal, kDecalVertex, kDecalFragment, "Decal/ProjectorDecal") && ok;
    ok = Link(cameraProjector, kDecalVertex, kCameraProjectorFragment, "Projector/CameraMatrix") && ok;
    ok = Link(dynamic, kDynamicVertex, kDynamicFragment, "Particles and lines") && ok;
    ok = Link(sky, kSkyVertex, kSkyFragment, "Sky") && ok;
    ok = Link(ui, kUIVertex, kUIFragment, "UI/Default") && ok;
    ok = Link(present, kPresentVertex, kPresentFragment, "Present") && ok;
    if (!ok) return false;
    for (Program* p : {&unlit, &decal, &cameraProjector}) {
      p->Use();
      p->SetInt("uMainTex", 0);
      p->SetInt("uDecalTex", 1);
      p->SetInt("uFalloffTex", 2);
      p->SetInt("uShadowMap", 3);
    }
    dynamic.Use();
    dynamic.SetInt("uMainTex", 0);
    ui.Use();
    ui.SetInt("uTexture", 0);
    present.Use();
    present.SetInt("uFrame", 0);

    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &emptyVao);
    // Dynamic geometry: position, uv, colour, aux.
    glGenVertexArrays(1, &dynamicVao);
    glGenBuffers(1, &dynamicVbo);
    glGenBuffers(1, &dynamicIbo);
    glBindVertexArray(dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo);
    const GLsizei ds = sizeof(DynamicVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ds,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ds,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, ds,
                          reinterpret_cast<void*>(offsetof(DynamicVertex, aux)));
    // Interface: position, uv, colour.
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glGenBuffers(1, &uiIbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    const GLsizei us = sizeof(UIVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us,
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);

    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    if (settings.shadows) {
      const int s = std::clamp(settings.shadowMapSize, 256, 8192);
      glGenTextures(1, &shadowTexture);
      glBindTexture(GL_TEXTURE_2D, shadowTexture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, s, s, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                   nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
      glGenFramebuffers(1, &shadowFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
      const GLenum none = GL_NONE;
      glDrawBuffers(1, &none);
      glReadBuffer(GL_NONE);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogWarning("Shadow map target is incomplete; drawing without shadows");
        settings.shadows = false;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::clamp(settings.samples, 0, std::max(maxSamples, 0));
    return true;
  }

  void FreeTargets() {
    glDeleteFramebuffers(1, &msaaFbo);
    glDeleteRenderbuffers(1, &msaaColor);
    glDeleteRenderbuffers(1, &msaaDepth);
    glDeleteFramebuffers(1, &resolveFbo);
    glDeleteTextures(1, &resolveColor);
    glDeleteRenderbuffers(1, &resolveDepth);
    msaaFbo = msaaColor = msaaDepth = resolveFbo = resolveColor = resolveDepth = 0;
  }

  void EnsureTargets(int w, int h) {
    if (w == width && h == height && resolveFbo) return;
    FreeTargets();
    width = w;
    height = h;
    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glGenTextures(1, &resolveColor);
    glBindTexture(GL_TEXTURE_2D, resolveColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor, 0);
    if (samples == 0) {
      glGenRenderbuffers(1, &resolveDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, resolveDepth);
    }
    if (samples > 0) {
      glGenFramebuffers(1, &msaaFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
      glGenRenderbuffers(1, &msaaColor);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
      glGenRenderbuffers(1, &msaaDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogWarning("Multisampled target is incomplete; drawing without multisampling");
        samples = 0;
        FreeTargets();
        EnsureTargets(w, h);
        return;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  GLuint drawFbo() const { return samples > 0 ? msaaFbo : resolveFbo; }

  void ReleaseDead() {
    for (int id : GpuResources::TakeReleased()) {
      if (auto it = meshes.find(id); it != meshes.end()) {
        Free(it->second);
        meshes.erase(it);
      }
      if (auto it = textures.find(id); it != textures.end()) {
        glDeleteTextures(1, &it->second.id);
        textures.erase(it);
      }
    }
  }

  GpuMesh& MeshFor(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.GetInstanceID()];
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
      const glm::vec3 n = i < mesh.normals().size() ? mesh.normals()[i] : glm::vec3(0, 1, 0);
      const glm::vec2 t = i < mesh.uv().size() ? mesh.uv()[i] : glm::vec2(0.0f);
      const Color c = i < mesh.colors().size() ? mesh.colors()[i] : Colors::white;
      data.insert(data.end(), {v[i].x, v[i].y, v[i].z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
    }
    std::vector<std::uint32_t> indices;
    for (auto idx : mesh.triangles())
      if (idx < v.size()) indices.push_back(idx);
    indices.resize(indices.size() - indices.size() % 3);
    g.indexCount = static_cast<GLsizei>(indices.size());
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
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (int k = 0; k < 8; ++k) {
      glEnableVertexAttribArray(4 + k);
      glVertexAttribDivisor(4 + k, 1);
    }
    BindInstances(0);
    glBindVertexArray(0);
    return g;
  }

  // Points the instance attributes of the bound vertex array at an instance in the instance buffer.
  void BindInstances(std::size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const std::size_t base = firstInstance * stride;
    for (int k = 0; k < 8; ++k)
      glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
  }

  GLuint TextureFor(const Texture2D* tex) {
    if (!tex) return whiteTexture;
    GpuTexture& g = textures[tex->GetInstanceID()];
    if (g.id && g.version == tex->version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.version = tex->version();
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool alpha = tex->format() == TextureFormat::Alpha8;
    if (alpha && kTextureSwizzle) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, tex->width(), tex->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   tex->pixels().data());
      const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    } else if (alpha) {  // white with the coverage as alpha, as the swizzle would read it
      std::vector<std::uint8_t> rgba(tex->pixels().size() * 4, 255);
      for (std::size_t i = 0; i < tex->pixels().size(); ++i) rgba[4 * i + 3] = tex->pixels()[i];
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   rgba.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tex->pixels().data());
    }
    const bool mips = tex->mipmaps && tex->filterMode != FilterMode::Point;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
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

  void BindTexture(int unit, const Texture2D* tex) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, TextureFor(tex));
  }

  Program& Standard(bool mainTex, bool decalOn, bool shadows, bool vertexColor) {
    const int index = (mainTex ? 1 : 0) | (decalOn ? 2 : 0) | (shadows ? 4 : 0) | (vertexColor ? 8 : 0);
    Program& p = standardVariants[index];
    if (p.id) return p;
    std::string defines = std::string(kDesktopGlslVersion) + "#define LIT\n";
    if (mainTex) defines += "#define MAIN_TEX\n";
    if (decalOn) defines += "#define DECAL\n";
    if (shadows) defines += "#define SHADOWS\n";
    if (vertexColor) defines += "#define VERTEX_COLOR\n";
    const std::string vertex = defines + shaders::kMeshVertex,
                      fragment = defines + shaders::kStandardFragment;
    if (!Link(p, vertex.c_str(), fragment.c_str(), "Standard")) {
      p.id = 0;
      return error;
    }
    p.Use();
    p.SetInt("uMainTex", 0);
    p.SetInt("uDecalTex", 1);
    p.SetInt("uFalloffTex", 2);
    p.SetInt("uShadowMap", 3);
    return p;
  }

  Program& MeshProgram(const MeshDraw& d, bool shadows) {
    const Shader& s = *d.material->shader();
    switch (s.program()) {
      case ShaderProgram::Standard:
        return Standard(d.material->mainTexture() != nullptr, d.decal != nullptr, shadows,
                        !d.mesh->colors().empty());
      case ShaderProgram::Error:
        return error;
      default:
        return unlit;
    }
  }

  void SetLight(Program& p, const RenderFrame& f) {
    const LightState& l = f.light;
    const float k = l.ambientIntensity;
    auto linear = [](const Color& c) { return glm::vec3(c) * glm::vec3(c); };  // as the shaders' toLinear
    p.Set("uLightDir", l.direction);
    p.Set("uLightColor", l.present ? linear(l.color * l.intensity) : glm::vec3(0.0f));
    p.Set("uAmbientSky", linear(l.ambientSky * k));
    p.Set("uAmbientEquator", linear(l.ambientEquator * k));
    p.Set("uAmbientGround", linear(l.ambientGround * k));
  }

  void SetMaterial(Program& p, const Material& m) {
    p.Set("uColor", m.color());
    const TexturePtr main = m.mainTexture();
    p.SetInt("uHasMainTex", main ? 1 : 0);  // the unlit program branches on it
    BindTexture(0, main.get());
    p.Set("uMainTexST", TextureST(m, Material::kMainTex));
    p.Set("uGloss", m.HasProperty(Material::kGlossiness) ? m.GetFloat(Material::kGlossiness) : 0.5f);
    const glm::vec3 emission = m.HasProperty(Material::kEmissionColor)
                                   ? glm::vec3(m.GetColor(Material::kEmissionColor))
                                   : glm::vec3(0.0f);
    p.Set("uEmission", emission * emission);  // linear, as the lit shader adds it
  }

  // The decal picture of a projector material: "_DecalTex", else "_MainTex".
  void SetDecal(Program& p, const Material* d) {
    if (!d) return;
    TexturePtr tex = d->GetTexture(Material::kDecalTex);
    if (!tex) tex = d->mainTexture();
    BindTexture(1, tex.get());
    BindTexture(2, d->GetTexture(Material::kFalloffTex).get());
    p.Set("uDecalColor", d->HasProperty(Material::kColor) ? d->color() : Colors::white);
  }

  void ShadowPass(const RenderFrame& f) {
    shadowsThisFrame = false;
    if (!settings.shadows || !f.light.present || !f.light.shadows) return;
    std::vector<int> casters;
    Bounds box;
    bool any = false;
    int mask = 0;
    for (const auto& c : f.cameras) mask |= c.cullingMask;
    for (std::size_t i = 0; i < f.meshes.size(); ++i) {
      const MeshDraw& d = f.meshes[i];
      if (!d.castShadows || d.material->renderQueue() >= kOpaqueQueueLimit || !(mask & (1 << d.layer)))
        continue;
      casters.push_back(static_cast<int>(i));
      if (!any) {
        box = d.bounds;
        any = true;
      } else {
        box.Encapsulate(d.bounds);
      }
    }
    stats->shadowCasters = static_cast<int>(casters.size());
    if (casters.empty()) return;
    const glm::vec3 dir = glm::normalize(f.light.direction);
    const float radius = std::max(glm::length(box.extents), 0.01f);
    const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(box.center - dir * radius * 2.0f, box.center, up);
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int k = 0; k < 8; ++k) {
      const glm::vec3 corner =
          box.center + box.extents * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
      const glm::vec3 p = glm::vec3(view * glm::vec4(corner, 1.0f));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const glm::mat4 proj = glm::ortho(lo.x, hi.x, lo.y, hi.y, -hi.z - 0.1f, -lo.z + 0.1f);
    lightViewProj = proj * view;
    shadowsThisFrame = true;

    // A board at rest casts the same shadows as last frame: keep the map.
    std::vector<float> signature(glm::value_ptr(lightViewProj), glm::value_ptr(lightViewProj) + 16);
    std::vector<std::pair<const Mesh*, std::uint64_t>> shapes;
    signature.reserve(16 + casters.size() * 16);
    for (int i : casters) {
      const MeshDraw& d = f.meshes[static_cast<std::size_t>(i)];
      signature.insert(signature.end(), glm::value_ptr(d.model), glm::value_ptr(d.model) + 16);
      shapes.emplace_back(d.mesh, d.mesh->version());
    }
    if (signature == shadowSignature && shapes == shadowShapes) return;
    shadowSignature = std::move(signature);
    shadowShapes = std::move(shapes);
    ++stats->shadowMapRenders;

    const int size = std::clamp(settings.shadowMapSize, 256, 8192);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Only the faces towards the light: the ones behind them never reach the map, and on a software
    // rasteriser they cost as much as those that do. The light's view is not mirrored like the cameras'.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    DepthOnly(f, casters, lightViewProj, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // Draws meshes into the depth buffer only, instanced by mesh (the shadow map, the depth pre-pass).
  void DepthOnly(const RenderFrame& f, std::vector<int> order, const glm::mat4& viewProj,
                 bool shadowProxies) {
    auto meshOf = [&](int i) {
      const Mesh* m = f.meshes[static_cast<std::size_t>(i)].mesh;
      if (!shadowProxies) return drawn[static_cast<std::size_t>(i)];  // the very mesh the camera pass draws
      return m->shadowMesh() ? m->shadowMesh().get() : m;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return meshOf(a) < meshOf(b); });
    instanceData.clear();
    struct Run {
      const Mesh* mesh;
      std::size_t first, count;
    };
    std::vector<Run> runs;
    for (int i : order) {
      const MeshDraw& d = f.meshes[static_cast<std::size_t>(i)];
      const std::size_t index = instanceData.size() / kInstanceFloats;
      const Mesh* mesh = meshOf(i);
      if (runs.empty() || runs.back().mesh != mesh) runs.push_back({mesh, index, 0});
      ++runs.back().count;
      instanceData.insert(instanceData.end(), glm::value_ptr(d.model), glm::value_ptr(d.model) + 16);
      instanceData.insert(instanceData.end(), 16, 0.0f);
    }
    UploadInstances();
    shadow.Use();
    shadow.Set("uViewProj", viewProj);
    for (const Run& r : runs) {
      GpuMesh& g = MeshFor(*r.mesh);
      glBindVertexArray(g.vao);
      BindInstances(r.first);
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(r.count));
      ++stats->drawCalls;
    }
  }

  void UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)),
                    instanceData.data());
  }

  void DrawSky(const RenderFrame& f) {
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    sky.Use();
    sky.Set("uTop", glm::vec3(f.light.skyTop));
    sky.Set("uBottom", glm::vec3(f.light.skyBottom));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats->drawCalls;
    glDepthMask(GL_TRUE);
  }

  // The mesh drawn for a draw seen by the camera: its coarsest copy that is still meant for its size there.
  const Mesh* DetailFor(const MeshDraw& d, const CameraView& cam) const {
    const Mesh* mesh = d.mesh;
    if (!settings.levelOfDetail || !mesh->lowDetail().mesh) return mesh;
    const glm::mat3 m(d.model);
    const glm::vec3 e = mesh->bounds().extents;
    const float radius =
        std::max({e.x, e.y, e.z}) *
        std::sqrt(std::max({glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2])}));
    float pixels = radius * std::abs(cam.projection[1][1]) * 0.5f * static_cast<float>(cam.viewport.w);
    if (!cam.orthographic) {
      const float depth = glm::dot(d.bounds.center - cam.position, cam.forward);
      if (depth <= radius) return mesh;
      pixels /= depth;
    }
    while (mesh->lowDetail().mesh && pixels < mesh->lowDetail().belowPixels)
      mesh = mesh->lowDetail().mesh.get();
    return mesh;
  }

  void DrawCamera(const RenderFrame& f, const CameraView& cam) {
    const glm::ivec4 vp = cam.viewport;
    glViewport(vp.x, vp.y, vp.z, vp.w);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.z, vp.w);
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
      case CameraClearFlags::Skybox:  // the sky is drawn after the opaque things, where they left room
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::SolidColor:
        glClearColor(cam.background.r, cam.background.g, cam.background.b, cam.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::Nothing:
        break;
    }
    const glm::mat4 viewProj = cam.projection * cam.view;
    const Frustum frustum(viewProj);
    std::vector<int> opaque, blended;
    std::vector<bool> visible(f.meshes.size(), false);
    drawn.assign(f.meshes.size(), nullptr);
    for (std::size_t i = 0; i < f.meshes.size(); ++i) {
      const MeshDraw& d = f.meshes[i];
      if (!(cam.cullingMask & (1 << d.layer)) || !frustum.Visible(d.bounds)) continue;
      drawn[i] = DetailFor(d, cam);
      stats->lowDetailDraws += drawn[i] != d.mesh;
      visible[i] = true;
      (d.material->renderQueue() < kOpaqueQueueLimit ? opaque : blended).push_back(static_cast<int>(i));
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // outward triangles appear clockwise through our view (z forward)
    // Opaque: grouped by queue, program, mesh, material and decal; each group is one instanced draw.
    using Key = std::tuple<int, int, const Mesh*, const Material*, decltype(DecalLook(nullptr)), bool>;
    std::vector<Key> keys(f.meshes.size());
    for (int i : opaque) {
      const MeshDraw& d = f.meshes[static_cast<std::size_t>(i)];
      keys[static_cast<std::size_t>(i)] = {d.material->renderQueue(),
                                           static_cast<int>(d.material->shader()->program()),
                                           drawn[static_cast<std::size_t>(i)],
                                           d.material,
                                           DecalLook(d.decal),
                                           d.receiveShadows};
    }
    std::sort(opaque.begin(), opaque.end(), [&](int a, int b) {
      return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
    });
    if (settings.depthPrepass && !opaque.empty()) {
      // Depth first, so the lit shader runs once per pixel however the balls overlap.
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      glDepthFunc(GL_LESS);
      DepthOnly(f, opaque, viewProj, false);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
    }
    DrawGroups(f, cam, viewProj, opaque, true);
    glDepthMask(GL_TRUE);
    if (cam.clearFlags == CameraClearFlags::Skybox) {
      DrawSky(f);
      glEnable(GL_CULL_FACE);
    }

    // Further projectors over their receivers.
    if (!f.decals.empty()) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -2.0f);
      for (const DecalDraw& dd : f.decals) {
        if (dd.receiver < 0 || dd.receiver >= static_cast<int>(f.meshes.size()) ||
            !visible[static_cast<std::size_t>(dd.receiver)])
          continue;
        const MeshDraw& r = f.meshes[static_cast<std::size_t>(dd.receiver)];
        const bool camMatrix = dd.material->shader()->program() == ShaderProgram::CameraProjector;
        Program& p = camMatrix ? cameraProjector : decal;
        p.Use();
        p.Set("uModel", r.model);
        p.Set("uViewProj", viewProj);
        p.Set("uDecal", camMatrix ? dd.material->GetMatrix(Material::kTwo) : dd.decalMatrix);
        SetDecal(p, dd.material);
        SetLight(p, f);
        GpuMesh& g = MeshFor(*drawn[static_cast<std::size_t>(dd.receiver)]);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats->drawCalls;
      }
      glDisable(GL_POLYGON_OFFSET_FILL);
      glDepthMask(GL_TRUE);
    }

    // Blended meshes and dynamic geometry, back to front.
    struct Item {
      int queue;
      float distance;
      int order;
      int mesh;     // index into meshes, or -1
      int dynamic;  // index into dynamics, or -1
    };
    std::vector<Item> items;
    for (int i : blended) {
      const MeshDraw& d = f.meshes[static_cast<std::size_t>(i)];
      items.push_back(
          {d.material->renderQueue(), glm::dot(d.bounds.center - cam.position, cam.forward), 0, i, -1});
    }
    for (std::size_t i = 0; i < f.dynamics.size(); ++i) {
      const DynamicDraw& d = f.dynamics[i];
      if (!(cam.cullingMask & (1 << d.layer)) || d.indices.empty()) continue;
      items.push_back({d.material->renderQueue(), glm::dot(d.sortPoint - cam.position, cam.forward),
                       d.sortingOrder, -1, static_cast<int>(i)});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      if (a.distance != b.distance) return a.distance > b.distance;
      return a.order < b.order;
    });
    glDepthMask(GL_FALSE);
    for (const Item& it : items) {
      if (it.mesh >= 0) {
        std::vector<int> one{it.mesh};
        glDepthMask(GL_FALSE);
        DrawGroups(f, cam, viewProj, one, false);
      } else {
        DrawDynamic(f, cam, f.dynamics[static_cast<std::size_t>(it.dynamic)]);
      }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
  }

  void DrawGroups(const RenderFrame& f, const CameraView& cam, const glm::mat4& viewProj,
                  const std::vector<int>& order, bool opaquePass) {
    if (order.empty()) return;
    instanceData.clear();
    struct Group {
      std::size_t first, count;
      int draw;  // a representative draw
    };
    std::vector<Group> groups;
    auto same = [&](int a, int b) {
      const MeshDraw& x = f.meshes[static_cast<std::size_t>(a)];
      const MeshDraw& y = f.meshes[static_cast<std::size_t>(b)];
      return drawn[static_cast<std::size_t>(a)] == drawn[static_cast<std::size_t>(b)] &&
             x.material == y.material && DecalLook(x.decal) == DecalLook(y.decal) &&
             x.receiveShadows == y.receiveShadows;
    };
    // Split the sorted draws into groups of the same look.
    std::vector<std::vector<int>> members;
    for (int i : order) {
      if (groups.empty() || !same(groups.back().draw, i)) {
        groups.push_back({0, 0, i});
        members.emplace_back();
      }
      members.back().push_back(i);
    }
    if (opaquePass) {
      // Near things first, so the depth test rejects what they hide before it is lit: within a group front
      // to back, and small things (balls) before large ones (the board behind them), queue by queue.
      auto depth = [&](int i) {
        return glm::dot(f.meshes[static_cast<std::size_t>(i)].bounds.center - cam.position, cam.forward);
      };
      std::vector<std::size_t> byGroup(groups.size());
      std::vector<float> size(groups.size(), 0.0f);
      for (std::size_t k = 0; k < groups.size(); ++k) {
        byGroup[k] = k;
        std::sort(members[k].begin(), members[k].end(), [&](int a, int b) { return depth(a) < depth(b); });
        for (int i : members[k])
          size[k] = std::max(size[k], glm::length(f.meshes[static_cast<std::size_t>(i)].bounds.extents));
      }
      std::stable_sort(byGroup.begin(), byGroup.end(), [&](std::size_t a, std::size_t b) {
        const int qa = f.meshes[static_cast<std::size_t>(groups[a].draw)].material->renderQueue();
        const int qb = f.meshes[static_cast<std::size_t>(groups[b].draw)].material->renderQueue();
        if (qa != qb) return qa < qb;
        return size[a] < size[b];
      });
      std::vector<Group> sortedGroups;
      std::vector<std::vector<int>> sortedMembers;
      for (std::size_t k : byGroup) {
        sortedGroups.push_back(groups[k]);
        sortedMembers.push_back(std::move(members[k]));
      }
      groups = std::move(sortedGroups);
      members = std::move(sortedMembers);
    }
    for (std::size_t k = 0; k < groups.size(); ++k) {
      groups[k].first = instanceData.size() / kInstanceFloats;
      groups[k].count = members[k].size();
      for (int i : members[k]) {
        const MeshDraw& d = f.meshes[static_cast<std::size_t>(i)];
        instanceData.insert(instanceData.end(), glm::value_ptr(d.model), glm::value_ptr(d.model) + 16);
        instanceData.insert(instanceData.end(), glm::value_ptr(d.decalMatrix),
                            glm::value_ptr(d.decalMatrix) + 16);
      }
    }
    UploadInstances();
    const Shader* lastShader = nullptr;
    for (const Group& g : groups) {
      const MeshDraw& d = f.meshes[static_cast<std::size_t>(g.draw)];
      const Shader& shader = *d.material->shader();
      const bool shadows = shadowsThisFrame && d.receiveShadows;
      Program& p = MeshProgram(d, shadows);
      p.Use();
      if (&shader != lastShader) {
        SetBlend(opaquePass ? BlendMode::Opaque : shader.blend());
        lastShader = &shader;
      }
      p.Set("uViewProj", viewProj);
      p.Set("uCameraPos", cam.position);
      SetMaterial(p, *d.material);
      if (shader.lit()) {
        SetDecal(p, d.decal);
        SetLight(p, f);
        p.Set("uShadowStrength", f.light.shadowStrength);
        p.Set("uLightViewProj", lightViewProj);
        const float texel = 1.0f / static_cast<float>(std::clamp(settings.shadowMapSize, 256, 8192));
        p.Set("uShadowTexel", glm::vec2(texel));
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
      }
      GpuMesh& gm = MeshFor(*drawn[static_cast<std::size_t>(g.draw)]);
      glBindVertexArray(gm.vao);
      BindInstances(g.first);
      glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(g.count));
      ++stats->drawCalls;
      stats->instances += static_cast<int>(g.count);
    }
  }

  void DrawDynamic(const RenderFrame& f, const CameraView& cam, const DynamicDraw& d) {
    (void)f;
    const Material& m = *d.material;
    SetBlend(m.shader()->blend() == BlendMode::Opaque ? BlendMode::Alpha : m.shader()->blend());
    glDisable(GL_CULL_FACE);
    dynamic.Use();
    dynamic.Set("uView", cam.view);
    dynamic.Set("uProj", cam.projection);
    dynamic.SetInt("uKind", d.kind == DynamicKind::Particles ? 0 : d.kind == DynamicKind::Line ? 1 : 2);
    dynamic.Set("uCameraPos", cam.position);
    dynamic.Set("uCameraForward", cam.forward);
    dynamic.SetInt("uOrthographic", cam.orthographic ? 1 : 0);
    dynamic.Set("uMainTexST", TextureST(m, Material::kMainTex));
    Color tint = m.color();
    if (d.kind == DynamicKind::Particles && m.HasProperty(Material::kTintColor))
      tint = m.GetColor(Material::kTintColor);
    dynamic.Set("uTint", tint);
    const Texture2D* tex = d.texture ? d.texture : m.mainTexture().get();
    BindTexture(0, tex);
    glBindVertexArray(dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(DynamicVertex)),
                 d.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * 4), d.indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats->drawCalls;
    glEnable(GL_CULL_FACE);
  }

  void DrawUI(const RenderFrame& f) {
    const UIDrawList& list = f.ui;
    if (list.batches.empty()) return;
    glViewport(0, 0, f.width, f.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlend(BlendMode::Alpha);
    ui.Use();
    ui.Set("uScreen", glm::vec2(f.width, f.height));
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UIVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * 4),
                 list.indices.data(), GL_STREAM_DRAW);
    for (const UIBatch& b : list.batches) {
      if (b.indexCount == 0) continue;
      if (b.clip.z > 0 && b.clip.w > 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(b.clip.x, b.clip.y, b.clip.z, b.clip.w);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      BindTexture(0, b.texture);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * 4));
      ++stats->drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
  }

  void Draw(const RenderFrame& f) {
    ReleaseDead();
    EnsureTargets(std::max(f.width, 1), std::max(f.height, 1));
    ShadowPass(f);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraView& cam : f.cameras) DrawCamera(f, cam);
    glDisable(GL_SCISSOR_TEST);
    DrawUI(f);
    if (samples > 0) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
      glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (window) {
      // Drawn, not blitted: the window's own framebuffer may be multisampled, which a blit cannot write.
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, window->drawableWidth(), window->drawableHeight());
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      glDisable(GL_SCISSOR_TEST);
      present.Use();
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, resolveColor);
      glBindVertexArray(emptyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
  }
};

std::unique_ptr<GLRenderer> GLRenderer::Create(Window* window, Settings settings) {
  auto impl = std::make_unique<Impl>();
  impl->window = window;
  impl->settings = settings;
  if (!impl->Init()) {
    Debug::LogError("The renderer could not start: its shaders failed");
    return nullptr;
  }
  return std::unique_ptr<GLRenderer>(new GLRenderer(std::move(impl)));
}

GLRenderer::GLRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->stats = &stats_;
}
GLRenderer::~GLRenderer() = default;

int GLRenderer::samples() const {
  return impl_->samples;
}

void GLRenderer::Draw(const RenderFrame& frame) {
  stats_ = {};
  impl_->Draw(frame);
}

std::vector<std::uint8_t> GLRenderer::ReadPixels(int& width, int& height) const {
  width = impl_->width;
  height = impl_->height;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
  if (!impl_->resolveFbo || rows.empty()) return rows;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->resolveFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> bottomUp(rows.size());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(&rows[static_cast<std::size_t>(y) * stride],
                &bottomUp[static_cast<std::size_t>(height - 1 - y) * stride], stride);
  for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // the screen is opaque
  return rows;
}

bool GLRenderer::Screenshot(const std::filesystem::path& path) const {
  int w = 0, h = 0;
  const auto rows = ReadPixels(w, h);
  if (w <= 0 || h <= 0) {
    Debug::LogError("Screenshot: nothing has been drawn yet");
    return false;
  }
  return WritePng(path, w, h, rows.data());
}

}  // namespace engine::backend

namespace engine::backend {

RenderModule* InstallRenderer(Engine& engine, Window* window, GLRenderer::Settings settings) {
  auto renderer = GLRenderer::Create(window, settings);
  if (!renderer) return nullptr;
  RenderModule* module = engine.GetModule<RenderModule>();
  if (!module) module = &engine.AddModule<RenderModule>();
  module->SetBackend(std::move(renderer));
  if (!module->HasOverlaySource("canvases")) ui::InstallCanvasOverlay(*module);
  return module;
}

}  // namespace engine::backend
