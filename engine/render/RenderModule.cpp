/*
 * Turns the live scene into a RenderFrame and passes it to the backend. Build empties the frame,
 * then gathers light, cameras, meshes, projectors, particles, lines and text in turn; the overlay
 * sources append to it afterwards. Projectors must follow meshes, because they refer to mesh draws
 * by index and write into them. The frame holds raw pointers to meshes, materials and textures
 * owned elsewhere, so it is good just while those live.
 */
#include "engine/render/RenderModule.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/Registry.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

namespace engine {
namespace {

void GatherLight(RenderFrame& frame) {
  LightState& l = frame.light;
  // The frame is reused, so a light that has gone must not leave its values behind. The ambient
  // and sky colours below are filled in with or without a main light.
  l = {};
  if (Light* light = Light::main()) {
    l.present = true;
    l.direction = glm::normalize(light->direction());
    l.color = light->color;
    l.intensity = light->intensity;
    l.shadows = light->shadows != LightShadows::None;
    l.shadowStrength = light->shadowStrength;
  }
  l.ambientSky = RenderSettings::ambientSkyColor;
  l.ambientEquator = RenderSettings::ambientEquatorColor;
  l.ambientGround = RenderSettings::ambientGroundColor;
  l.ambientIntensity = RenderSettings::ambientIntensity;
  l.skyTop = RenderSettings::skyTopColor;
  l.skyBottom = RenderSettings::skyBottomColor;
}

void GatherCameras(const Engine& engine, RenderFrame& frame) {
  auto cams = Registry<Camera>::Active(engine);
  // A stable sort keeps cameras of equal depth in the order they woke, so their drawing order
  // doesn't change from frame to frame.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  for (Camera* c : cams) {
    CameraView v;
    v.view = c->worldToCameraMatrix();
    v.projection = c->projectionMatrix();
    v.position = c->transform().position();
    v.forward = c->transform().forward();
    const glm::vec4 r = c->pixelRect();
    v.viewport = {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                  static_cast<int>(std::lround(r.z)), static_cast<int>(std::lround(r.w))};
    v.clearFlags = c->clearFlags;
    v.background = c->backgroundColor;
    v.cullingMask = c->cullingMask;
    v.orthographic = c->orthographic;
    frame.cameras.push_back(v);
  }
}

// Returns the object of each draw, for the projectors.
std::vector<const GameObject*> GatherMeshes(const Engine& engine, RenderFrame& frame) {
  // Runs parallel to frame.meshes: owners[i] is the object of meshes[i]. This holds because Build
  // clears the meshes first and both lists grow together below.
  std::vector<const GameObject*> owners;
  for (MeshRenderer* r : Registry<MeshRenderer>::Active(engine)) {
    const Mesh* mesh = r->mesh();
    if (!mesh || mesh->triangles().empty()) continue;
    const glm::mat4 model = r->transform().localToWorldMatrix();
    const Bounds bounds = mesh->bounds().Transformed(model);
    // Each material that is set gets a draw of the whole mesh, so a renderer with two materials
    // yields two entries with the same model matrix and bounds.
    for (const auto& m : r->sharedMaterials()) {
      if (!m) continue;
      MeshDraw d;
      d.mesh = mesh;
      d.material = m.get();
      d.model = model;
      d.bounds = bounds;
      d.layer = r->gameObject().layer();
      d.castShadows = r->castShadows;
      d.receiveShadows = r->receiveShadows;
      frame.meshes.push_back(d);
      owners.push_back(&r->gameObject());
    }
  }
  return owners;
}

// Each projector paints the opaque meshes in its frustum. A receiver's first projector is painted in the
// receiver's own pass (one draw per ball instead of two); a projector on the receiver's own object tree goes
// first, so a ball always shows its own number there.
void GatherProjectors(const Engine& engine, RenderFrame& frame, const std::vector<const GameObject*>& owner) {
  const auto projectors = Registry<Projector>::Active(engine);
  if (projectors.empty()) return;
  // An object has several indices here when its renderer has several materials.
  std::unordered_map<const GameObject*, std::vector<int>> drawsOf;
  for (std::size_t i = 0; i < owner.size(); ++i) drawsOf[owner[i]].push_back(static_cast<int>(i));
  auto receives = [&](const MeshDraw& d, const Projector& p) {
    // Only lit, opaque draws on a layer the projector doesn't ignore can be painted.
    return d.material->shader()->lit() && !d.material->shader()->transparent() && p.Paints(d.layer);
  };
  // The first projector with the ProjectorDecal program takes the draw's own decal slot; later
  // ones, and those with another program, become separate decal draws. If A and then B paint mesh
  // 3, A is stored in meshes[3] and B in decals with receiver 3. The caller must have checked that
  // the projector has a material.
  auto paint = [&](int i, const Projector& p, const glm::mat4& clip) {
    MeshDraw& d = frame.meshes[static_cast<std::size_t>(i)];
    const bool ownPass = p.material()->shader()->program() == ShaderProgram::ProjectorDecal;
    if (ownPass && !d.decal) {
      d.decal = p.material().get();
      d.decalMatrix = clip;
    } else {
      frame.decals.push_back({i, p.material().get(), clip});
    }
  };
  // done[k] lists the draws projector k painted in the first pass, so that the second doesn't
  // paint them again. Matrices and boxes are worked out once per projector, as both passes need
  // them for many meshes.
  std::vector<std::vector<int>> done(projectors.size());
  std::vector<glm::mat4> clips(projectors.size());
  std::vector<Bounds> frusta(projectors.size());
  for (std::size_t k = 0; k < projectors.size(); ++k) {
    clips[k] = projectors[k]->worldToProjectorClip();
    frusta[k] = projectors[k]->frustumBounds();
  }
  auto inFrustum = [&](std::size_t k, const MeshDraw& d) {
    // The world-space boxes are compared first, since that needs no matrix work. Overlaps then
    // tests in the projector's frame, which rejects boxes that merely touch the loose world box of
    // a tilted projector.
    return frusta[k].Intersects(d.bounds) && projectors[k]->Overlaps(d.bounds);
  };
  // Own object tree first: the renderers of the projector's object and of the objects above it, up to the
  // first one that has any.
  for (std::size_t k = 0; k < projectors.size(); ++k) {
    const Projector& p = *projectors[k];
    if (!p.material()) continue;
    // The walk starts at the projector's own object and climbs through its parents. A projector
    // without a drawn object above it reaches the root and paints nothing in this pass.
    for (const Transform* t = &p.transform(); t; t = t->parent()) {
      auto it = drawsOf.find(&t->gameObject());
      if (it == drawsOf.end()) continue;
      for (int i : it->second) {
        const MeshDraw& d = frame.meshes[static_cast<std::size_t>(i)];
        if (!receives(d, p) || !inFrustum(k, d)) continue;
        paint(i, p, clips[k]);
        done[k].push_back(i);
      }
      // Stops at the nearest object with draws even if none of them could be painted, so a decal
      // doesn't climb on to a larger object further up.
      break;
    }
  }
  // Then everything else in each frustum.
  for (std::size_t k = 0; k < projectors.size(); ++k) {
    const Projector& p = *projectors[k];
    if (!p.material() || p.paintOwnTreeOnly) continue;
    const glm::mat4& clip = clips[k];
    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
      const MeshDraw& d = frame.meshes[i];
      if (!receives(d, p) || !inFrustum(k, d)) continue;
      // A linear search is enough, as the list holds at most the draws of one object.
      if (std::find(done[k].begin(), done[k].end(), static_cast<int>(i)) != done[k].end()) continue;
      paint(static_cast<int>(i), p, clip);
    }
  }
}

void GatherParticles(const Engine& engine, RenderFrame& frame) {
  for (ParticleSystem* ps : Registry<ParticleSystem>::Active(engine)) {
    if (ps->particles().empty()) continue;
    DynamicDraw d;
    d.kind = DynamicKind::Particles;
    d.material = ps->material().get();
    d.layer = ps->gameObject().layer();
    // The whole system is sorted as one draw by its object's position; its particles keep the
    // order of their list.
    d.sortPoint = ps->transform().position();
    d.vertices.reserve(ps->particles().size() * 4);
    d.indices.reserve(ps->particles().size() * 6);
    static const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& p : ps->particles()) {
      const auto base = static_cast<std::uint32_t>(d.vertices.size());
      const glm::vec3 pos = ps->WorldPosition(p);
      const Color c = ps->CurrentColor(p);
      const float size = ps->CurrentSize(p);
      // All four vertices sit at the particle's centre. The corner, size and rotation travel in
      // aux, so the quad still has to be spread out when it is drawn. The corner also gives the
      // uv: -1 becomes 0 and 1 becomes 1.
      for (const auto& corner : corners)
        d.vertices.push_back(
            {pos, corner * 0.5f + 0.5f, c, {corner.x, corner.y, size, glm::radians(p.rotation)}});
      // Two triangles per quad; the second particle, with base 4, adds 4, 5, 6 and 4, 6, 7.
      d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    frame.dynamics.push_back(std::move(d));
  }
}

// Made on first use and never freed, so the raw pointer stored in a draw stays valid.
const MaterialPtr& DefaultLineMaterial() {
  static auto* m = new MaterialPtr(std::make_shared<Material>("Lines/Default"));
  return *m;
}

void GatherLines(const Engine& engine, RenderFrame& frame) {
  for (LineRenderer* lr : Registry<LineRenderer>::Active(engine)) {
    const auto pts = lr->WorldPositions();
    if (pts.size() < 2) continue;
    DynamicDraw d;
    d.kind = DynamicKind::Line;
    d.material = lr->sharedMaterial() ? lr->sharedMaterial().get() : DefaultLineMaterial().get();
    d.layer = lr->gameObject().layer();
    d.sortingOrder = lr->sortingOrder;
    float total = 0;
    std::vector<float> along(pts.size(), 0.0f);
    // Running length at each point: (0,0,0), (3,0,0), (3,4,0) gives 0, 3, 7, and hence t = 0,
    // 0.43, 1 below. Width and colour thus follow distance, not the number of points.
    for (std::size_t i = 1; i < pts.size(); ++i) along[i] = total += glm::length(pts[i] - pts[i - 1]);
    glm::vec3 centre(0.0f);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      // The direction at a point runs from its previous to its next neighbour, which smooths the
      // bend. At the ends the point stands in for the missing neighbour.
      const glm::vec3 prev = pts[i > 0 ? i - 1 : i], next = pts[i + 1 < pts.size() ? i + 1 : i];
      glm::vec3 dir = next - prev;
      // Neighbours coincide when points repeat or the line doubles back; normalising a zero vector
      // would give NaN, so a fixed direction is used.
      if (glm::dot(dir, dir) < 1e-12f) dir = glm::vec3(0, 0, 1);
      dir = glm::normalize(dir);
      // If all points coincide the total is 0, and the whole line takes its start width and
      // colour.
      const float t = total > 0 ? along[i] / total : 0.0f;
      const float halfWidth =
          0.5f * lr->widthMultiplier * (lr->startWidth + (lr->endWidth - lr->startWidth) * t);
      const Color c = glm::mix(lr->startColor, lr->endColor, t);
      const float u =
          lr->textureMode == LineTextureMode::Stretch ? t : along[i] / std::max(halfWidth * 2.0f, 1e-4f);
      const auto base = static_cast<std::uint32_t>(d.vertices.size());
      // Both vertices lie on the line itself; the sign of the half width tells the two edges
      // apart.
      d.vertices.push_back({pts[i], {u, 0.0f}, c, glm::vec4(dir, -halfWidth)});
      d.vertices.push_back({pts[i], {u, 1.0f}, c, glm::vec4(dir, halfWidth)});
      // Joins this pair of vertices to the one before: at i = 1 the base is 2, giving 0, 2, 3 and
      // 0, 3, 1. The first point has no pair behind it.
      if (i > 0) d.indices.insert(d.indices.end(), {base - 2, base, base + 1, base - 2, base + 1, base - 1});
      centre += pts[i];
    }
    d.sortPoint = centre / static_cast<float>(pts.size());
    frame.dynamics.push_back(std::move(d));
  }
}

void GatherText(const Engine& engine, RenderFrame& frame) {
  for (TextMesh* tm : Registry<TextMesh>::Active(engine)) {
    Font* font = tm->resolvedFont();
    if (!font || tm->text().empty()) continue;
    const auto quads = tm->Layout();
    if (quads.empty()) continue;
    DynamicDraw d;
    d.kind = DynamicKind::Text;
    d.material = tm->drawMaterial().get();
    d.texture = &font->atlas();
    d.layer = tm->gameObject().layer();
    d.sortingOrder = tm->sortingOrder;
    // Glyph quads are laid out in the object's own plane and moved to world space here, so its
    // scale and rotation apply to the text.
    const glm::mat4 m = tm->transform().localToWorldMatrix();
    d.sortPoint = tm->transform().position();
    for (const auto& q : quads) {
      const auto base = static_cast<std::uint32_t>(d.vertices.size());
      auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
      // uv holds two corners: x, y belong to the quad's min and z, w to its max. Mixing them would
      // flip the glyph.
      d.vertices.push_back({at(q.min.x, q.min.y), {q.uv.x, q.uv.y}, tm->color, {}});
      d.vertices.push_back({at(q.max.x, q.min.y), {q.uv.z, q.uv.y}, tm->color, {}});
      d.vertices.push_back({at(q.max.x, q.max.y), {q.uv.z, q.uv.w}, tm->color, {}});
      d.vertices.push_back({at(q.min.x, q.max.y), {q.uv.x, q.uv.w}, tm->color, {}});
      d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    frame.dynamics.push_back(std::move(d));
  }
}

}  // namespace

void FrameBuilder::Build(const Engine& engine, RenderFrame& frame) {
  // At least one pixel each way, so a window of zero size can't lead to a division by zero.
  frame.width = std::max(Screen::width(), 1);
  frame.height = std::max(Screen::height(), 1);
  // clear keeps the capacity of these vectors, so a frame reused from step to step seldom
  // allocates for them.
  frame.cameras.clear();
  frame.meshes.clear();
  frame.decals.clear();
  frame.dynamics.clear();
  frame.ui.vertices.clear();
  frame.ui.indices.clear();
  frame.ui.batches.clear();
  GatherLight(frame);
  GatherCameras(engine, frame);
  const auto owners = GatherMeshes(engine, frame);
  GatherProjectors(engine, frame, owners);
  GatherParticles(engine, frame);
  GatherLines(engine, frame);
  GatherText(engine, frame);
}

RenderModule::RenderModule(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}
RenderModule::~RenderModule() = default;

void RenderModule::SetBackend(std::unique_ptr<RenderBackend> backend) {
  // Destroys the previous backend. Passing null turns drawing off.
  backend_ = std::move(backend);
}

void RenderModule::AddOverlaySource(std::string name, std::function<void(RenderFrame&)> source) {
  for (auto& [n, s] : overlays_)
    if (n == name) {
      // Registering a name again replaces its source in place: the order of overlays stays the
      // same and the geometry isn't added twice.
      s = std::move(source);
      return;
    }
  overlays_.emplace_back(std::move(name), std::move(source));
}

bool RenderModule::HasOverlaySource(const std::string& name) const {
  for (const auto& o : overlays_)
    if (o.first == name) return true;
  return false;
}

void RenderModule::BuildFrame(RenderFrame& frame) const {
  FrameBuilder::Build(Engine::Current(), frame);
  // Sources must run after Build, which empties the interface lists they may fill. They run in the
  // order they were first registered, and each must be callable, since calling an empty
  // std::function throws.
  for (const auto& o : overlays_) o.second(frame);
}

void RenderModule::Render() {
  // Without a backend nothing is gathered, so lastFrame keeps its former contents.
  if (!backend_) return;
  BuildFrame(frame_);
  backend_->Draw(frame_);
}

}  // namespace engine
