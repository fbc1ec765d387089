#pragma once

class GameWindow;
class UIManager;

// The heads-up display built in code: its canvas, the GameWindow with every scene reference it holds, the
// combo banner of UIManager, and the event system the buttons need.
namespace HudLayout {

// Sorting order of the display's canvas; the pop-up windows sort above it.
inline constexpr int kSortingOrder = 0;

struct Built {
  GameWindow* window = nullptr;
  UIManager* ui = nullptr;
};
// Reuses the GameWindow and UIManager already in the scene, if any.
Built Build();

}  // namespace HudLayout
