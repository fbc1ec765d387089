/*
 * Draws one camera's view of a frame into the bound target. Draw culls the meshes and picks a
 * level of detail for each, then paints opaque groups, sky, further projectors, and last the
 * blended and dynamic things from back to front. DrawGroups serves both opaque and blended meshes,
 * turning runs of alike draws into instanced ones through the shared instance buffer. The choice
 * of mesh per draw lives in drawn_, indexed like the frame's meshes and null for culled ones, so
 * it is filled before anything is drawn.
 */
#include "engine/backend/GLScenePass.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/GLDrawCommon.h"
#include "engine/backend/GLPrograms.h"
#include "engine/backend/GLResources.h"
#include "engine/backend/GLShadowPass.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"

namespace engine::backend {
namespace {

// The six planes of a view-projection, for culling boxes.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    // glm stores columns, so after transposing, t[i] is row i of the matrix. The clip condition -w
    // <= x <= w then becomes row 3 plus or minus row 0 being at least zero, and likewise for y and
    // z. Each plane's positive side is inside.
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
      // The box's reach along the plane's normal. With normal (1, 0, 0), w = 5 and a centre at x =
      // -7, an extent of 3 gives -7 + 5 + 3 = 1 and stays, while an extent of 1 gives -1 and is
      // culled. The planes need no normalising, since only the sign counts. A box near a corner
      // may be kept though it lies outside.
      const float r = glm::dot(glm::abs(n), b.extents);
      if (glm::dot(n, b.center) + p.w + r < 0.0f) return false;
    }
    return true;
  }
};

// What a projector material shows: pooled copies with the same picture draw in one instanced group.
std::tuple<const Texture2D*, const Texture2D*, float, float, float, float> DecalLook(const Material* d) {
  // One fixed look for having no projector, so that such draws compare equal and can share a
  // group.
  if (!d) return {nullptr, nullptr, 0.0f, 0.0f, 0.0f, 0.0f};
  // The same fallback from decal to main texture as in SetDecal. The two must agree, or draws with
  // different pictures would be grouped and all show the first one's.
  const Texture2D* picture = d->GetTexture(Material::kDecalTex).get();
  if (!picture) picture = d->mainTexture().get();
  const Color c = d->HasProperty(Material::kColor) ? d->color() : Colors::white;
  return {picture, d->GetTexture(Material::kFalloffTex).get(), c.r, c.g, c.b, c.a};
}

// Packs the scale into xy and the offset into zw.
glm::vec4 TextureST(const Material& m, int id) {
  const glm::vec2 s = m.GetTextureScale(id), o = m.GetTextureOffset(id);
  return {s.x, s.y, o.x, o.y};
}

}  // namespace

GLScenePass::~GLScenePass() {
  glDeleteVertexArrays(1, &dynamicVao_);
  glDeleteBuffers(1, &dynamicVbo_);
  glDeleteBuffers(1, &dynamicIbo_);
}

void GLScenePass::Init() {
  // Dynamic geometry: position, uv, colour, aux.
  glGenVertexArrays(1, &dynamicVao_);
  glGenBuffers(1, &dynamicVbo_);
  glGenBuffers(1, &dynamicIbo_);
  // The array records the index buffer and the attribute pointers once. DrawDynamic later refills
  // the same buffers, which keeps these bindings valid.
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo_);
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
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynamicVertex, aux)));
  glBindVertexArray(0);
}

void GLScenePass::SetLight(GLProgram& p, const RenderFrame& f) {
  const LightState& l = f.light;
  const float k = l.ambientIntensity;
  // Squaring approximates the step from gamma to linear: 0.5 becomes 0.25. The intensities are
  // multiplied in beforehand, so they count squared as well.
  auto linear = [](const Color& c) { return glm::vec3(c) * glm::vec3(c); };  // as the shaders' toLinear
  p.Set("uLightDir", l.direction);
  // Without a light its colour is black, so only the ambient terms are left to light the scene.
  p.Set("uLightColor", l.present ? linear(l.color * l.intensity) : glm::vec3(0.0f));
  p.Set("uAmbientSky", linear(l.ambientSky * k));
  p.Set("uAmbientEquator", linear(l.ambientEquator * k));
  p.Set("uAmbientGround", linear(l.ambientGround * k));
}

void GLScenePass::SetMaterial(GLProgram& p, const Material& m) {
  p.Set("uColor", m.color());
  const TexturePtr main = m.mainTexture();
  p.SetInt("uHasMainTex", main ? 1 : 0);  // the unlit program branches on it
  // A missing texture binds plain white, which leaves a multiplied colour unchanged.
  resources_.BindTexture(0, main.get());
  p.Set("uMainTexST", TextureST(m, Material::kMainTex));
  // Uniforms keep their value between draws, so a material without the property must still write a
  // default, or it would inherit the previous material's.
  p.Set("uGloss", m.HasProperty(Material::kGlossiness) ? m.GetFloat(Material::kGlossiness) : 0.5f);
  const glm::vec3 emission = m.HasProperty(Material::kEmissionColor)
                                 ? glm::vec3(m.GetColor(Material::kEmissionColor))
                                 : glm::vec3(0.0f);
  p.Set("uEmission", emission * emission);  // linear, as the lit shader adds it
}

// The decal picture of a projector material: "_DecalTex", else "_MainTex".
void GLScenePass::SetDecal(GLProgram& p, const Material* d) {
  // Nothing needs setting here: MeshProgram picks a variant without DECAL when a draw has no
  // projector.
  if (!d) return;
  TexturePtr tex = d->GetTexture(Material::kDecalTex);
  if (!tex) tex = d->mainTexture();
  resources_.BindTexture(1, tex.get());
  resources_.BindTexture(2, d->GetTexture(Material::kFalloffTex).get());
  p.Set("uDecalColor", d->HasProperty(Material::kColor) ? d->color() : Colors::white);
}

// Tests depth without writing it, so the sky fills what the opaque things left free and does not
// hide what is drawn later. Culling stays off on return, and the caller turns it on again.
void GLScenePass::DrawSky(const RenderFrame& f, GLRenderer::Stats& stats) {
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  GLProgram& sky = programs_.sky;
  sky.Use();
  sky.Set("uTop", glm::vec3(f.light.skyTop));
  sky.Set("uBottom", glm::vec3(f.light.skyBottom));
  glBindVertexArray(resources_.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  ++stats.triangles;
  glDepthMask(GL_TRUE);
}

// The mesh drawn for a draw seen by the camera: its coarsest copy that is still meant for its size there.
const Mesh* GLScenePass::DetailFor(const MeshDraw& d, const CameraView& cam) const {
  const Mesh* mesh = d.mesh;
  // The first copy hangs off the full mesh, and further copies hang off one another.
  if (!settings_.levelOfDetail || !mesh->lowDetail().mesh) return mesh;
  const glm::mat3 m(d.model);
  const glm::vec3 e = mesh->bounds().extents;
  // The columns of the model matrix hold the scaled axes, so the longest column is the largest
  // scale. Comparing squared lengths leaves a single root to take.
  const float radius =
      std::max({e.x, e.y, e.z}) *
      std::sqrt(std::max({glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2])}));
  // Half the viewport's height is one unit in clip space, so this is the radius in pixels at depth
  // 1. With radius 1, projection[1][1] = 2 and a height of 600 it is 600; at depth 10 the division
  // below makes it 60. An orthographic view has no such division.
  float pixels = radius * std::abs(cam.projection[1][1]) * 0.5f * static_cast<float>(cam.viewport.w);
  if (!cam.orthographic) {
    const float depth = glm::dot(d.bounds.center - cam.position, cam.forward);
    // The camera is inside, very near or past the object, so full detail is used. This also keeps
    // the division from meeting zero or a negative depth.
    if (depth <= radius) return mesh;
    pixels /= depth;
  }
  // Walks down while the size is below the next copy's limit. At 60 pixels with limits of 80 and
  // then 40, it takes the first copy and stops there.
  while (mesh->lowDetail().mesh && pixels < mesh->lowDetail().belowPixels)
    mesh = mesh->lowDetail().mesh.get();
  return mesh;
}

void GLScenePass::Draw(const RenderFrame& f, const CameraView& cam, GLRenderer::Stats& stats) {
  const glm::ivec4 vp = cam.viewport;
  glViewport(vp.x, vp.y, vp.z, vp.w);
  // glClear ignores the viewport but obeys the scissor, so this confines a camera's clear to its
  // own rectangle and spares what other cameras drew.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.z, vp.w);
  // Clearing depth has no effect while depth writes are off.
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
  // Resets the choices of the previous camera, whose distances and culling differ.
  drawn_.assign(f.meshes.size(), nullptr);
  for (std::size_t i = 0; i < f.meshes.size(); ++i) {
    const MeshDraw& d = f.meshes[i];
    // The mask has one bit per layer: layer 3 is tested against 1 << 3 = 8.
    if (!(cam.cullingMask & (1 << d.layer)) || !frustum.Visible(d.bounds)) continue;
    drawn_[i] = DetailFor(d, cam);
    stats.lowDetailDraws += drawn_[i] != d.mesh;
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
  // Computed once per draw, so the sort does not look up material properties at each comparison.
  // Sized for all meshes so that a draw's index finds its key directly.
  std::vector<Key> keys(f.meshes.size());
  for (int i : opaque) {
    const MeshDraw& d = f.meshes[static_cast<std::size_t>(i)];
    keys[static_cast<std::size_t>(i)] = {d.material->renderQueue(),
                                         static_cast<int>(d.material->shader()->program()),
                                         drawn_[static_cast<std::size_t>(i)],
                                         d.material,
                                         DecalLook(d.decal),
                                         d.receiveShadows};
  }
  // The order of the pointers means nothing in itself; it only brings equal keys side by side,
  // which DrawGroups relies on to form groups.
  std::sort(opaque.begin(), opaque.end(), [&](int a, int b) {
    return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
  });
  if (settings_.depthPrepass && !opaque.empty()) {
    // Depth first, so the lit shader runs once per pixel however the balls overlap.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthFunc(GL_LESS);
    // Takes the same drawn_ copies as the colour pass. Another level of detail would leave depths
    // that the real surfaces fail against.
    DrawDepthOnly(resources_, programs_.shadow, f, opaque, drawn_, viewProj, stats);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The colour pass meets its own depth again, so equal values must pass. Writing them a second
    // time would change nothing.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
  }
  DrawGroups(f, cam, viewProj, opaque, true, stats);
  glDepthMask(GL_TRUE);
  if (cam.clearFlags == CameraClearFlags::Skybox) {
    DrawSky(f, stats);
    // DrawSky turned culling off, and the passes below expect it on.
    glEnable(GL_CULL_FACE);
  }

  // Further projectors over their receivers.
  if (!f.decals.empty()) {
    glEnable(GL_BLEND);
    // Colour is blended by the source alpha, while the factors zero and one keep the target's
    // alpha as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The receiver's triangles are drawn again at the same depth. A negative offset pulls them
    // towards the viewer, so they pass the depth test steadily instead of flickering.
    glPolygonOffset(-1.0f, -2.0f);
    for (const DecalDraw& dd : f.decals) {
      // A culled receiver has a null entry in drawn_, which is dereferenced below, so this check
      // must come first.
      if (dd.receiver < 0 || dd.receiver >= static_cast<int>(f.meshes.size()) ||
          !visible[static_cast<std::size_t>(dd.receiver)])
        continue;
      const MeshDraw& r = f.meshes[static_cast<std::size_t>(dd.receiver)];
      const bool camMatrix = dd.material->shader()->program() == ShaderProgram::CameraProjector;
      GLProgram& p = camMatrix ? programs_.cameraProjector : programs_.decal;
      p.Use();
      p.Set("uModel", r.model);
      p.Set("uViewProj", viewProj);
      // A camera projector carries its matrix in the material; the others bring one with each
      // draw.
      p.Set("uDecal", camMatrix ? dd.material->GetMatrix(Material::kTwo) : dd.decalMatrix);
      SetDecal(p, dd.material);
      SetLight(p, f);
      // The same copy as the receiver was drawn with, so that the projected surface lies exactly
      // on it.
      GpuMesh& g = resources_.MeshFor(*drawn_[static_cast<std::size_t>(dd.receiver)]);
      glBindVertexArray(g.vao);
      glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
      stats.triangles += g.indexCount / 3;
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
    // The distance is measured along the view direction, not as a straight line to the camera.
    // Meshes have no sorting order of their own and take 0.
    items.push_back(
        {d.material->renderQueue(), glm::dot(d.bounds.center - cam.position, cam.forward), 0, i, -1});
  }
  for (std::size_t i = 0; i < f.dynamics.size(); ++i) {
    const DynamicDraw& d = f.dynamics[i];
    if (!(cam.cullingMask & (1 << d.layer)) || d.indices.empty()) continue;
    items.push_back({d.material->renderQueue(), glm::dot(d.sortPoint - cam.position, cam.forward),
                     d.sortingOrder, -1, static_cast<int>(i)});
  }
  // Queue first, then the farther item, then the lower sorting order: of two items in one queue at
  // distances 9 and 5, the one at 9 is drawn first. The sort is stable, so full ties keep their
  // order, with meshes ahead of dynamics.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order < b.order;
  });
  // Blended things are still tested against the opaque depth but do not write their own, so they
  // cannot cut out one another.
  glDepthMask(GL_FALSE);
  for (const Item& it : items) {
    if (it.mesh >= 0) {
      // Drawn one at a time, because grouping alike meshes would break the order from back to
      // front.
      std::vector<int> one{it.mesh};
      glDepthMask(GL_FALSE);
      DrawGroups(f, cam, viewProj, one, false, stats);
    } else {
      DrawDynamic(cam, f.dynamics[static_cast<std::size_t>(it.dynamic)], stats);
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
}

// Expects alike draws side by side in `order`. It overwrites the shared instance data, so whatever
// a previous call uploaded is gone.
void GLScenePass::DrawGroups(const RenderFrame& f, const CameraView& cam, const glm::mat4& viewProj,
                             const std::vector<int>& order, bool opaquePass, GLRenderer::Stats& stats) {
  if (order.empty()) return;
  std::vector<float>& instanceData = resources_.instanceData;
  instanceData.clear();
  struct Group {
    std::size_t first, count;
    int draw;  // a representative draw
  };
  std::vector<Group> groups;
  // Compares everything that a group sets once for all its instances. What may differ, the model
  // and decal matrices, travels in the instance buffer.
  auto same = [&](int a, int b) {
    const MeshDraw& x = f.meshes[static_cast<std::size_t>(a)];
    const MeshDraw& y = f.meshes[static_cast<std::size_t>(b)];
    return drawn_[static_cast<std::size_t>(a)] == drawn_[static_cast<std::size_t>(b)] &&
           x.material == y.material && DecalLook(x.decal) == DecalLook(y.decal) &&
           x.receiveShadows == y.receiveShadows;
  };
  // Split the sorted draws into groups of the same look.
  std::vector<std::vector<int>> members;
  for (int i : order) {
    // Only neighbours are merged: an order of A, A, B, A makes three groups.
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
    // A group's size is the largest half-diagonal among its members' bounds.
    std::vector<float> size(groups.size(), 0.0f);
    for (std::size_t k = 0; k < groups.size(); ++k) {
      byGroup[k] = k;
      std::sort(members[k].begin(), members[k].end(), [&](int a, int b) { return depth(a) < depth(b); });
      for (int i : members[k])
        size[k] = std::max(size[k], glm::length(f.meshes[static_cast<std::size_t>(i)].bounds.extents));
    }
    // The queue comes before size, since a later queue must still draw later however small its
    // things are. Equal sizes keep the order of the first sort.
    std::stable_sort(byGroup.begin(), byGroup.end(), [&](std::size_t a, std::size_t b) {
      const int qa = f.meshes[static_cast<std::size_t>(groups[a].draw)].material->renderQueue();
      const int qb = f.meshes[static_cast<std::size_t>(groups[b].draw)].material->renderQueue();
      if (qa != qb) return qa < qb;
      return size[a] < size[b];
    });
    std::vector<Group> sortedGroups;
    std::vector<std::vector<int>> sortedMembers;
    // Groups and members are matched by position, so both are rearranged by the same list.
    for (std::size_t k : byGroup) {
      sortedGroups.push_back(groups[k]);
      sortedMembers.push_back(std::move(members[k]));
    }
    groups = std::move(sortedGroups);
    members = std::move(sortedMembers);
  }
  for (std::size_t k = 0; k < groups.size(); ++k) {
    // Taken before the group's own floats are appended. Groups of 3 and 2 draws get first = 0 and
    // 96 / 32 = 3.
    groups[k].first = instanceData.size() / kInstanceFloats;
    groups[k].count = members[k].size();
    for (int i : members[k]) {
      const MeshDraw& d = f.meshes[static_cast<std::size_t>(i)];
      // Model first and decal second, the order in which attributes 4 to 7 and 8 to 11 read them.
      instanceData.insert(instanceData.end(), glm::value_ptr(d.model), glm::value_ptr(d.model) + 16);
      instanceData.insert(instanceData.end(), glm::value_ptr(d.decalMatrix),
                          glm::value_ptr(d.decalMatrix) + 16);
    }
  }
  // One upload holds all groups, and each draw below picks its range by first and count.
  resources_.UploadInstances();
  const Shader* lastShader = nullptr;
  for (const Group& g : groups) {
    const MeshDraw& d = f.meshes[static_cast<std::size_t>(g.draw)];
    const Shader& shader = *d.material->shader();
    // When the shadow pass is inactive or the draw takes no shadows, the variant without shadow
    // code is used.
    const bool shadows = shadows_.active() && d.receiveShadows;
    GLProgram& p = programs_.MeshProgram(d, shadows);
    p.Use();
    // Blending is set again only when the shader changes. The record starts empty in each call,
    // because other drawing in between may have changed the state. In the opaque pass the queue
    // decides, and the shader's own blend mode is passed over.
    if (&shader != lastShader) {
      SetBlend(opaquePass ? BlendMode::Opaque : shader.blend());
      lastShader = &shader;
    }
    // Uniforms belong to a program, and each group may use a different one, so the camera's values
    // are sent every time.
    p.Set("uViewProj", viewProj);
    p.Set("uCameraPos", cam.position);
    SetMaterial(p, *d.material);
    if (shader.lit()) {
      SetDecal(p, d.decal);
      SetLight(p, f);
      p.Set("uShadowStrength", f.light.shadowStrength);
      p.Set("uLightViewProj", shadows_.lightViewProj());
      // Unit 3 is the one GLPrograms::Init gave to uShadowMap.
      glActiveTexture(GL_TEXTURE3);
      glBindTexture(GL_TEXTURE_2D, shadows_.texture());
    }
    DrawInstanced(resources_, *drawn_[static_cast<std::size_t>(g.draw)], g.first, g.count, stats);
    stats.instances += static_cast<int>(g.count);
  }
}

void GLScenePass::DrawDynamic(const CameraView& cam, const DynamicDraw& d, GLRenderer::Stats& stats) {
  const Material& m = *d.material;
  // Dynamic geometry is drawn among the blended items with depth writes off, so an opaque shader
  // is drawn with alpha blending instead.
  SetBlend(m.shader()->blend() == BlendMode::Opaque ? BlendMode::Alpha : m.shader()->blend());
  // Shows the triangles from both sides. Culling returns at the end, because a blended mesh may be
  // next in the list.
  glDisable(GL_CULL_FACE);
  GLProgram& dynamic = programs_.dynamic;
  dynamic.Use();
  dynamic.Set("uView", cam.view);
  dynamic.Set("uProj", cam.projection);
  dynamic.SetInt("uKind", d.kind == DynamicKind::Particles ? 0 : d.kind == DynamicKind::Line ? 1 : 2);
  dynamic.Set("uCameraPos", cam.position);
  dynamic.Set("uCameraForward", cam.forward);
  dynamic.SetInt("uOrthographic", cam.orthographic ? 1 : 0);
  dynamic.Set("uMainTexST", TextureST(m, Material::kMainTex));
  Color tint = m.color();
  // Particles prefer the tint property where the material has one; other kinds keep the main
  // colour.
  if (d.kind == DynamicKind::Particles && m.HasProperty(Material::kTintColor))
    tint = m.GetColor(Material::kTintColor);
  dynamic.Set("uTint", tint);
  // The draw's own texture wins over the material's, and with neither, plain white is bound.
  const Texture2D* tex = d.texture ? d.texture : m.mainTexture().get();
  resources_.BindTexture(0, tex);
  // The array is bound before the index buffer, since that binding is stored in it.
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  // Each draw replaces the whole contents, so the buffers fit any number of vertices and the index
  // offset is always zero.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(DynamicVertex)),
               d.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * 4), d.indices.data(),
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indices.size()), GL_UNSIGNED_INT, nullptr);
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(d.indices.size() / 3);
  glEnable(GL_CULL_FACE);
}

}  // namespace engine::backend
