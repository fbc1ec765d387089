#pragma once
#include <functional>
#include <memory>
#include <string>

namespace VexoGames::ad {

// What the simulated network puts on screen for one full-screen ad.
struct SimulatedAdView {
  std::string network;    // the network name of its record
  std::string kind;       // "Rewarded video", "Interstitial", "Image interstitial", "Splash"
  std::string codeID;     // placement identifier
  double seconds = 0;     // how long it plays
  bool rewarded = false;  // grants a reward when watched to the end
};

// Presents simulated full-screen ads. In a window it is an overlay with a countdown and a close button
// (closing a rewarded video early forfeits the reward); headless it is a timer. `closed` must be called
// exactly once, on the main thread, with whether the ad was watched to the end.
class SimulatedAdOverlay {
 public:
  virtual ~SimulatedAdOverlay() = default;
  virtual void Present(const SimulatedAdView& view, std::function<void(bool watchedToEnd)> closed) = 0;
};

// The headless presenter: the ad plays for its duration in real time, then closes as watched.
class HeadlessAdOverlay : public SimulatedAdOverlay {
 public:
  void Present(const SimulatedAdView& view, std::function<void(bool watchedToEnd)> closed) override;
};

}  // namespace VexoGames::ad
