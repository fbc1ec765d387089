#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/ad/SimulatedAdOverlay.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace VexoGames::ad {

// A simulated ad on screen: a full-screen panel over everything, with the ad's kind, a countdown in real
// time and a close button. Closing a rewarded video before the countdown ends forfeits the reward; a splash
// closes by itself when its time is up. Touches do not reach the game beneath while it is up.
class SimulatedAdPanel : public engine::Component {
 public:
  SimulatedAdView view;
  double remaining = 0;
  std::function<void(bool watchedToEnd)> closed;
  engine::Ref<engine::Text> countdown;
  engine::Ref<engine::Button> closeButton;

  void Update() override;
  // The close button.
  void Close();

 private:
  void Refresh();
  bool done_ = false;
};

// In a window (a render module with a backend), the panel above; headless, the timer of HeadlessAdOverlay.
// The simulated network's presenter unless a host installs another.
class WindowAdOverlay : public SimulatedAdOverlay {
 public:
  void Present(const SimulatedAdView& view, std::function<void(bool watchedToEnd)> closed) override;
  static bool HasWindow();
  // Builds the panel (also headless, for tests).
  static SimulatedAdPanel& BuildPanel(const SimulatedAdView& view, std::function<void(bool)> closed);
};

}  // namespace VexoGames::ad
