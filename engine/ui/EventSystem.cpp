#include "engine/ui/EventSystem.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRendering.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

template <class T>
T* FindHandlerUpwards(GameObject* object) {
  for (GameObject* o = object; o;
       o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
    for (const auto& c : o->components())
      if (auto* h = dynamic_cast<T*>(c.get()); h && c->isActiveAndEnabled()) return h;
  }
  return nullptr;
}

template IPointerDownHandler* FindHandlerUpwards<IPointerDownHandler>(GameObject*);
template IPointerUpHandler* FindHandlerUpwards<IPointerUpHandler>(GameObject*);
template IPointerClickHandler* FindHandlerUpwards<IPointerClickHandler>(GameObject*);
template IPointerEnterHandler* FindHandlerUpwards<IPointerEnterHandler>(GameObject*);
template IPointerExitHandler* FindHandlerUpwards<IPointerExitHandler>(GameObject*);

namespace {

// The object carrying a handler interface (handlers are components).
template <class T>
GameObject* HandlerObject(GameObject* from) {
  T* h = FindHandlerUpwards<T>(from);
  if (!h) return nullptr;
  return &dynamic_cast<Component*>(h)->gameObject();
}

}  // namespace

void EventSystem::Awake() {
  Registry<EventSystem>::Add(*this);
}

void EventSystem::OnDestroy() {
  pressed_.reset();
  entered_.reset();
}

EventSystem* EventSystem::current() {
  if (!Engine::HasCurrent()) return nullptr;
  auto all = Registry<EventSystem>::Active(Engine::Current());
  return all.empty() ? nullptr : all.back();
}

namespace {

// Whether the point hits the graphic as it is drawn: a raycast target on a canvas that takes touches.
bool Hits(const ui::DrawnGraphic& d, glm::vec2 screen) {
  Graphic& g = *d.graphic;
  if (!g.raycastTarget || !d.raycastable || !d.blocksRaycasts || !g.isActiveAndEnabled()) return false;
  const glm::vec4 r = g.rectTransform().rect();
  // The box around the element on the screen first: most elements are far from the pointer, and going
  // back into the element's own space takes a matrix inverse.
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const glm::vec2 corner : {glm::vec2(r.x, r.y), glm::vec2(r.x + r.z, r.y), glm::vec2(r.x, r.y + r.w),
                                 glm::vec2(r.x + r.z, r.y + r.w)}) {
    const glm::vec2 c(d.toScreen * glm::vec4(corner, 0.0f, 1.0f));
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  constexpr float kSlack = 0.5f;  // rounding of the corners must not lose a point on an edge
  if (screen.x < lo.x - kSlack || screen.y < lo.y - kSlack || screen.x > hi.x + kSlack ||
      screen.y > hi.y + kSlack)
    return false;
  const glm::vec2 p(glm::inverse(d.toScreen) * glm::vec4(screen, 0.0f, 1.0f));
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w;
}

}  // namespace

template <class Hit>
void EventSystem::Raycast(glm::vec2 screen, Hit hit) const {
  if (!Engine::HasCurrent()) return;
  const auto graphics = ui::CollectGraphics(Engine::Current());
  for (int i = static_cast<int>(graphics.size()) - 1; i >= 0; --i) {
    const ui::DrawnGraphic& d = graphics[static_cast<std::size_t>(i)];
    if (!Hits(d, screen)) continue;
    Graphic& g = *d.graphic;
    if (!hit(RaycastResult{&g.gameObject(), &g, d.canvas ? d.canvas->rootCanvas() : nullptr, i})) return;
  }
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screen) const {
  std::vector<RaycastResult> hits;
  Raycast(screen, [&](const RaycastResult& r) {
    hits.push_back(r);
    return true;
  });
  return hits;
}

bool EventSystem::IsPointerOverGameObject() const {
  if (!Engine::HasCurrent()) return false;
  const glm::vec2 pointer = Input::mousePosition();
  return ui::AnyGraphicHit(Engine::Current(),
                           [pointer](const ui::DrawnGraphic& d) { return Hits(d, pointer); });
}

bool EventSystem::IsPointerOverUIObject() {
  EventSystem* es = current();
  return es && es->IsPointerOverGameObject();
}

void EventSystem::Update() {
  const glm::vec2 pos = Input::mousePosition();
  const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
  const bool held = Input::GetMouseButton(0);
  // Look only when something can change: a press, a release, a pointer held after a press on an element
  // (its button looks pressed while the pointer stays on it) or a hover that moved on the desktop. A resting
  // pointer, or one dragging on the board, changes nothing that shows (hover has no look of its own), and
  // enter and exit catch up on the next look. A look walks every canvas; the layout alone still runs each
  // frame, since code reads where elements stand on the screen between frames.
  const bool onElement = pressed_.get() || pressedDown_.get();
  const bool moved = pos != pointer_.position || !looked_;
  pointer_.position = pos;
  if (!down && !up && !(held && onElement) && !(!held && moved)) {
    if (Engine::HasCurrent()) ui::LayoutCanvases(Engine::Current());
    return;
  }
  looked_ = true;
  const auto hits = RaycastAll(pos);
  GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
  pointer_.pointerEnter = top;

  // Enter and exit follow the handler under the pointer.
  GameObject* enterTarget = HandlerObject<IPointerEnterHandler>(top);
  if (entered_.get() != enterTarget) {
    if (GameObject* old = entered_.get())
      if (auto* h = FindHandlerUpwards<IPointerExitHandler>(old)) h->OnPointerExit(pointer_);
    entered_ = enterTarget;
    if (enterTarget)
      if (auto* h = FindHandlerUpwards<IPointerEnterHandler>(enterTarget)) h->OnPointerEnter(pointer_);
  }

  if (down) {
    pointer_.pressPosition = pos;
    GameObject* downTarget = HandlerObject<IPointerDownHandler>(top);
    pressedDown_ = downTarget;
    if (downTarget)
      if (auto* h = FindHandlerUpwards<IPointerDownHandler>(downTarget)) h->OnPointerDown(pointer_);
    pressed_ = HandlerObject<IPointerClickHandler>(top);
    pointer_.pointerPress = pressed_.get();
  }
  if (up) {
    if (GameObject* d = pressedDown_.get())
      if (auto* h = FindHandlerUpwards<IPointerUpHandler>(d)) h->OnPointerUp(pointer_);
    GameObject* clickTarget = HandlerObject<IPointerClickHandler>(top);
    if (clickTarget && pressed_.get() == clickTarget)
      if (auto* h = FindHandlerUpwards<IPointerClickHandler>(clickTarget)) h->OnPointerClick(pointer_);
    pressed_.reset();
    pressedDown_.reset();
    pointer_.pointerPress = nullptr;
  }
}

}  // namespace engine
