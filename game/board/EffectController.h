#pragma once
#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Templates.h"
#include "sdk/config/SingletonComponent.h"

// The board's particle effects. The board calls them where they happen; until the particles are drawn
// each call is counted and raised as an event, which is what the board's tests look at.
class EffectController : public VexoGames::Singleton::SingletonComponent<EffectController> {
 public:
  engine::Template comboPart;
  engine::Template completePart;
  engine::Template firePart;
  engine::Template mergePart;
  engine::Template winPart;
  engine::Template boomPart;
  engine::Template ribbonPart;

  void playMergeEffect(glm::vec3 pos);
  void playBoomEffect(glm::vec3 pos);
  void playComboEffect(glm::vec3 pos, int comboNum);
  void playCompleteEffect(glm::vec3 pos);
  void playFireEffect(glm::vec3 pos);
  void playWinEffect(glm::vec3 pos);
  void playRibbonEffect();
  void playScoreEffect(glm::vec3 pos, int score);

  struct Counts {
    int merge = 0, boom = 0, combo = 0, complete = 0, fire = 0, win = 0, ribbon = 0;
  };
  const Counts& counts() const { return counts_; }
  int lastComboNum() const { return lastComboNum_; }
  // Raised by every play call that shows something: the effect's template name and where.
  engine::Event<const char*, glm::vec3> played;

 private:
  void play(const char* effect, glm::vec3 pos);
  Counts counts_;
  int lastComboNum_ = 0;
};
