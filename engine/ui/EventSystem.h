#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;

struct PointerEventData {
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};
  GameObject* pointerPress = nullptr;  // the object that took the press (its click handler)
  GameObject* pointerEnter = nullptr;  // the topmost object under the pointer
  int button = 0;
};

// Interfaces a component implements to hear about the pointer; the event system calls the first one found
// on the object hit or the objects above it.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the root canvas it is drawn with
  int depth = 0;             // drawing order; higher is nearer the viewer
};

// Finds what interface element is under the pointer and sends it presses and clicks. Each frame (its
// Update) it reads the primary pointer: a press goes to the topmost raycast target under it (the first
// press handler at or above it); a release goes back to the pressed object, and when the release is over
// the same click handler that took the press, that handler gets a click.
class EventSystem final : public Component {
 public:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // The live event system (the last one to wake), or null.
  static EventSystem* current();

  // The raycast targets under a screen point (pixels from the bottom left), topmost first: active, enabled
  // graphics with raycastTarget on, on enabled canvases that have an enabled GraphicRaycaster, not under a
  // CanvasGroup that blocks no raycasts.
  std::vector<RaycastResult> RaycastAll(glm::vec2 screenPosition) const;
  // Whether any raycast target is under the pointer now.
  bool IsPointerOverGameObject() const;
  // The same, for the current event system; false when there is none.
  static bool IsPointerOverUIObject();

  const PointerEventData& pointer() const { return pointer_; }

 private:
  // Calls hit(result) for each element under the point, topmost first, until it returns false.
  template <class Hit>
  void Raycast(glm::vec2 screen, Hit hit) const;

  PointerEventData pointer_;
  Ref<GameObject> pressed_;
  Ref<GameObject> pressedDown_;
  Ref<GameObject> entered_;
  bool looked_ = false;  // until the first look, the pointer counts as moved
};

// The first component of type T at or above the object.
template <class T>
T* FindHandlerUpwards(GameObject* object);

}  // namespace engine
