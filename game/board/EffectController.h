#pragma once
#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Color.h"
#include "engine/routines/Routine.h"
#include "sdk/config/core/SingletonComponent.h"

class Ball;

// The board's particle effects: each play makes a copy of an effect template where it happens and destroys
// it once the template's main particle module has run its duration.
class EffectController : public VexoGames::Singleton::SingletonComponent<EffectController> {
 public:
  engine::Template comboPart;
  engine::Template completePart;
  engine::Template firePart;
  engine::Template mergePart;
  engine::Template winPart;
  engine::Template boomPart;
  engine::Template ribbonPart;
  // Look only: the flash a coin gives when it is collected (a merge effect where a coin vanishes).
  engine::Template coinPart;

  // The merge puff takes the colour of the ball vanishing there, and a coin vanishing there flashes.
  void playMergeEffect(glm::vec3 pos);
  void playBoomEffect(glm::vec3 pos);
  // The combo burst, then comboPlayed for the banner, which lives outside the board.
  void playComboEffect(glm::vec3 pos, int comboNum);
  void playCompleteEffect(glm::vec3 pos);
  void playFireEffect(glm::vec3 pos);
  void playWinEffect(glm::vec3 pos);
  // Played where the template puts it.
  void playRibbonEffect();
  // Shows nothing.
  void playScoreEffect(glm::vec3 pos, int score);

  struct Counts {
    int merge = 0, boom = 0, combo = 0, complete = 0, fire = 0, win = 0, ribbon = 0;
  };
  const Counts& counts() const { return counts_; }
  int lastComboNum() const { return lastComboNum_; }
  // Raised by every play call that shows something: the effect's template name and where.
  engine::Event<const char*, glm::vec3> played;
  // Raised by playComboEffect with the controller and the combo number. Shared by every controller, since
  // the banner's owner may be made before or after the board's effects.
  static inline engine::Event<EffectController&, int> comboPlayed;

  // Seconds a copy of the template lives: the duration of its main particle module (its own, or the first
  // one in its tree); 0 without any.
  static float LifetimeOf(engine::GameObject& effect);
  // The ball standing at the very point a merge effect is played for; null when none does.
  static const Ball* BallAt(glm::vec3 pos);
  // Sets the start colour of every particle system in the effect, keeping each one's alpha.
  static void Tint(engine::GameObject& effect, const engine::Color& color);

 private:
  // The copy, or null when the template is empty.
  engine::GameObject* play(const char* effect, const engine::Template& part, const glm::vec3* pos);
  engine::Routine destroyAfter(engine::Ref<engine::GameObject> copy, float seconds);
  Counts counts_;
  int lastComboNum_ = 0;
};
