#include "engine/ui/CanvasRendering.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Registry.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

glm::vec2 ScreenSize() {
  return {static_cast<float>(std::max(Screen::width(), 1)),
          static_cast<float>(std::max(Screen::height(), 1))};
}

// Translation × rotation × scale, written out: the same numbers as the two matrix products, which every
// element of every canvas paid on each walk.
glm::mat4 LocalMatrix(const Transform& t) {
  const glm::mat3 r = glm::mat3_cast(t.localRotation());
  const glm::vec3 s = t.localScale();
  return glm::mat4(glm::vec4(r[0] * s.x, 0.0f), glm::vec4(r[1] * s.y, 0.0f), glm::vec4(r[2] * s.z, 0.0f),
                   glm::vec4(t.localPosition(), 1.0f));
}

void PlaceRoot(Canvas& canvas) {
  const glm::vec2 screen = ScreenSize();
  float sf = 1.0f;
  if (auto* scaler = canvas.GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    sf = scaler->ComputeScaleFactor(screen);
  }
  sf = std::max(sf, 1e-4f);
  canvas.SetScaleFactor(sf);
  Transform& t = canvas.transform();
  const Camera* cam = canvas.renderMode == RenderMode::ScreenSpaceCamera ? canvas.worldCamera() : nullptr;
  const auto placed = [&] {
    return Canvas::Placed{.screen = screen,
                          .scaleFactor = sf,
                          .mode = canvas.renderMode,
                          .camera = cam,
                          .cameraMoves = cam ? cam->transform().poseChanges() : 0,
                          .orthographic = cam && cam->orthographic,
                          .orthographicSize = cam ? cam->orthographicSize : 0.0f,
                          .fieldOfView = cam ? cam->fieldOfView : 0.0f,
                          .planeDistance = canvas.planeDistance,
                          .ownMoves = t.poseChanges()};
  };
  if (canvas.placed != placed()) {
    if (cam) {
      const Transform& ct = cam->transform();
      const float d = canvas.planeDistance;
      const float worldHeight = cam->orthographic
                                    ? cam->orthographicSize * 2.0f
                                    : 2.0f * d * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
      t.SetPosition(ct.position() + ct.forward() * d);
      t.SetRotation(ct.rotation());
      t.SetLocalScale(glm::vec3(sf * worldHeight / screen.y));
    } else {
      t.SetPosition(glm::vec3(screen * 0.5f, 0.0f));
      t.SetRotation(glm::quat(1, 0, 0, 0));
      t.SetLocalScale(glm::vec3(sf));
    }
    // Read after the writes, which read the camera's rotation and the pose above the root: their counts hold.
    canvas.placed = placed();
  }
  canvas.rectTransform().LayoutAsRoot(screen / sf);
}

// Lays out the children and records where each rectangle lands on the screen.
// Inactive elements keep where they last stood, and are placed again on the first layout after they show:
// closed panels are most of the interface, and this runs every frame.
void LayoutChildren(Transform& parent, glm::vec2 size, glm::vec2 pivot, const glm::mat4& parentToScreen) {
  for (Transform* child : parent.children()) {
    if (!child->gameObject().activeSelf()) continue;
    child->MarkLaidOut();
    glm::vec2 childSize(0.0f), childPivot(0.5f);
    RectTransform* rt = child->gameObject().GetComponent<RectTransform>();
    if (rt) {
      rt->Layout(size, pivot);
      childSize = rt->size();
      childPivot = rt->pivot();
    }
    const glm::mat4 toScreen = parentToScreen * LocalMatrix(*child);
    if (rt) rt->SetToScreen(toScreen);
    LayoutChildren(*child, childSize, childPivot, toScreen);
  }
}

glm::mat4 RootToScreen(Canvas& canvas) {
  const float sf = canvas.scaleFactor();
  return glm::translate(glm::mat4(1.0f), glm::vec3(ScreenSize() * 0.5f, 0.0f)) *
         glm::scale(glm::mat4(1.0f), glm::vec3(sf, sf, 1));
}

struct Unit {
  int layer, order, sequence;
  std::vector<DrawnGraphic> graphics;
};

struct State {
  Canvas* canvas;
  glm::mat4 toScreen;
  float alpha;
  bool blocks;
  bool raycastable;
  std::size_t unit;
};

// Walks the visible graphics under the node in drawing order within each canvas, handing each to `visit`
// with the state it is drawn with; stops as soon as `visit` returns false. A nested canvas that overrides
// sorting gets its own unit from `openUnit`. `graphics` is a list for one element at a time, kept across
// the walk.
template <class Visit, class OpenUnit>
bool Walk(Transform& node, State state, std::vector<Graphic*>& graphics, bool isRoot, Visit& visit,
          OpenUnit& openUnit) {
  GameObject& go = node.gameObject();
  if (!go.activeSelf()) return true;
  if (!isRoot) {
    state.toScreen = state.toScreen * LocalMatrix(node);
    if (auto* c = go.GetComponent<Canvas>()) {
      if (!c->enabled()) return true;
      if (c->overrideSorting) {
        state.unit = openUnit(*c);
        state.canvas = c;
      }
      auto* r = go.GetComponent<GraphicRaycaster>();
      state.raycastable = r && r->enabled();
    }
  }
  auto* rt = go.GetComponent<RectTransform>();
  if (auto* b = go.GetComponent<Button>();
      b && b->isActiveAndEnabled() && b->isPressed() && rt && b->pressedScale != 1.0f) {
    const glm::vec4 r = rt->rect();
    const glm::vec3 c(r.x + r.z * 0.5f, r.y + r.w * 0.5f, 0.0f);
    state.toScreen = state.toScreen * glm::translate(glm::mat4(1.0f), c) *
                     glm::scale(glm::mat4(1.0f), glm::vec3(b->pressedScale, b->pressedScale, 1)) *
                     glm::translate(glm::mat4(1.0f), -c);
  }
  if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) {
    state.alpha = g->ignoreParentGroups ? g->alpha : state.alpha * g->alpha;
    state.blocks = g->ignoreParentGroups ? g->blocksRaycasts : state.blocks && g->blocksRaycasts;
  }
  go.GetComponents(graphics);
  for (Graphic* g : graphics) {
    if (!g->enabled()) continue;
    if (!visit(DrawnGraphic{g, state.canvas, state.toScreen, state.alpha, state.blocks, state.raycastable},
               state.unit))
      return false;
  }
  for (Transform* child : node.children())
    if (!Walk(*child, state, graphics, false, visit, openUnit)) return false;
  return true;
}

// Every active root canvas in turn, each with its own unit from `openUnit`; false when `visit` stopped it.
template <class Visit, class OpenUnit>
bool WalkCanvases(Engine& engine, Visit& visit, OpenUnit& openUnit) {
  std::vector<Graphic*> graphics;
  for (Canvas* c : Registry<Canvas>::All(engine)) {
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    const std::size_t unit = openUnit(*c);
    auto* r = c->GetComponent<GraphicRaycaster>();
    State s{c, RootToScreen(*c), 1.0f, true, r && r->enabled(), unit};
    if (!Walk(c->transform(), s, graphics, true, visit, openUnit)) return false;
  }
  return true;
}

}  // namespace

void LayoutCanvases(Engine& engine) {
  // A canvas whose screen and scale stay and under whose root nothing the layout reads has changed since its
  // last layout keeps it: this runs every frame, and most frames change nothing in the interface.
  std::vector<Canvas*> laidOut;
  for (Canvas* c : Registry<Canvas>::All(engine)) {
    if (!c->gameObject().activeInHierarchy() || !c->isRootCanvas()) continue;
    c->transform().MarkLaidOut();
    PlaceRoot(*c);
    const Canvas::LaidOut wanted{c->transform().layoutStamp(), ScreenSize(), c->scaleFactor()};
    laidOut.push_back(c);
    if (c->laidOut == wanted) continue;
    RectTransform& rt = c->rectTransform();
    const glm::mat4 toScreen = RootToScreen(*c);
    rt.SetToScreen(toScreen);
    LayoutChildren(c->transform(), rt.size(), rt.pivot(), toScreen);
  }
  // Placing the roots and laying out are changes too, also under a root another canvas shares; what changes
  // from here on comes from elsewhere.
  for (Canvas* c : laidOut)
    c->laidOut = Canvas::LaidOut{c->transform().layoutStamp(), ScreenSize(), c->scaleFactor()};
}

std::vector<DrawnGraphic> CollectGraphics(Engine& engine) {
  LayoutCanvases(engine);
  std::vector<Unit> units;
  auto openUnit = [&units](const Canvas& c) {
    units.push_back({c.sortingLayerID, c.sortingOrder, static_cast<int>(units.size()), {}});
    return units.size() - 1;
  };
  auto keep = [&units](const DrawnGraphic& d, std::size_t unit) {
    units[unit].graphics.push_back(d);
    return true;
  };
  WalkCanvases(engine, keep, openUnit);
  std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });
  std::vector<DrawnGraphic> out;
  for (auto& u : units) out.insert(out.end(), u.graphics.begin(), u.graphics.end());
  return out;
}

bool AnyGraphicHit(Engine& engine, const std::function<bool(const DrawnGraphic&)>& hits) {
  LayoutCanvases(engine);
  // The drawing order does not matter for whether anything is hit: no units, no sort, no list.
  auto noUnit = [](const Canvas&) { return std::size_t{0}; };
  auto miss = [&hits](const DrawnGraphic& d, std::size_t) { return !hits(d); };
  return !WalkCanvases(engine, miss, noUnit);
}

void BuildDrawList(Engine& engine, UIDrawList& out) {
  out.vertices.clear();
  out.indices.clear();
  out.batches.clear();
  std::vector<UIQuad> quads;
  for (const DrawnGraphic& d : CollectGraphics(engine)) {
    Graphic& g = *d.graphic;
    quads.clear();
    RectTransform& rt = g.rectTransform();
    Canvas* root = d.canvas ? d.canvas->rootCanvas() : nullptr;
    const float sf = root ? root->scaleFactor() : 1.0f;
    g.PopulateMesh(rt.rect(), sf, quads);
    if (quads.empty()) continue;
    for (Shadow* effect : g.gameObject().GetComponents<Shadow>())
      if (effect->enabled()) effect->ModifyMesh(quads);
    const Texture2D* texture = g.mainTexture();
    const bool snap = root && root->pixelPerfect;
    if (out.batches.empty() || out.batches.back().texture != texture) {
      UIBatch b;
      b.texture = texture;
      b.firstIndex = static_cast<std::uint32_t>(out.indices.size());
      out.batches.push_back(b);
    }
    for (const UIQuad& q : quads) {
      Color c = q.color;
      c.a *= d.alpha;
      if (c.a <= 0.0f) continue;
      const auto base = static_cast<std::uint32_t>(out.vertices.size());
      const glm::vec2 corners[4] = {
          {q.min.x, q.min.y}, {q.max.x, q.min.y}, {q.max.x, q.max.y}, {q.min.x, q.max.y}};
      const glm::vec2 uvs[4] = {{q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}};
      for (int k = 0; k < 4; ++k) {
        glm::vec2 p(d.toScreen * glm::vec4(corners[k], 0.0f, 1.0f));
        if (snap) p = glm::round(p);
        out.vertices.push_back({p, uvs[k], c});
      }
      out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    out.batches.back().indexCount =
        static_cast<std::uint32_t>(out.indices.size()) - out.batches.back().firstIndex;
  }
  std::erase_if(out.batches, [](const UIBatch& b) { return b.indexCount == 0; });
}

void InstallCanvasOverlay(RenderModule& module) {
  module.AddOverlaySource("canvases", [](RenderFrame& frame) { BuildDrawList(Engine::Current(), frame.ui); });
}

}  // namespace engine::ui
