#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Subscription.h"

class EffectController;
namespace engine {
class Button;
}

// The game's sounds and buzzes. It only listens (to the board's effects and events, the panels, any button
// and the settings switches) and plays; the music and sound switches govern it as they are stored, read at
// start and followed on every tap.
class GameSounds : public engine::Component {
 public:
  static constexpr float kMusicVolume = 0.6f;
  // Stored-settings keys of the switches; the settings window's own switches say which, when there is one.
  std::string musicKey = "bgmOff";
  std::string soundKey = "soundOff";
  std::string vibrateKey = "vibrateOff";

  void Start() override;
  void Update() override;

 private:
  void onEffect(const char* effect, glm::vec3 pos);
  void onSwitch(const std::string& key, bool on);
  void buzz(int milliseconds) const;

  engine::Ref<EffectController> effects_;
  std::vector<engine::Subscription> subscriptions_;
  bool vibrateOn_ = true;
  bool wasShaking_ = false;
};
