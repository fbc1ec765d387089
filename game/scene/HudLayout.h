#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}
class GameWindow;
class UIManager;

// The heads-up display built in code: its canvas, the GameWindow with every scene reference it holds, the
// combo banner of UIManager, and the event system the buttons need.
namespace HudLayout {

// Sorting order of the display's canvas; the pop-up windows sort above it.
inline constexpr int kSortingOrder = 0;

// Moves the display's pieces between their places on a portrait screen (the props in a row along the
// bottom) and on a landscape one (the props in a column at the right edge), whenever the screen turns.
class HudOrientation : public engine::Component {
 public:
  struct Place {
    glm::vec2 anchor, position, size;
  };
  struct Item {
    engine::Ref<engine::RectTransform> rect;
    Place portrait, landscape;
  };
  std::vector<Item> items;

  void Awake() override { Apply(); }
  void LateUpdate() override;
  void Apply();
  bool landscape() const { return landscape_; }

 private:
  bool landscape_ = false;
  bool applied_ = false;
};

struct Built {
  GameWindow* window = nullptr;
  UIManager* ui = nullptr;
};
// Reuses the GameWindow and UIManager already in the scene, if any.
Built Build();

}  // namespace HudLayout
