#include "game/board/EffectController.h"

void EffectController::play(const char* effect, glm::vec3 pos) {
  played.Invoke(effect, pos);
}

void EffectController::playMergeEffect(glm::vec3 pos) {
  ++counts_.merge;
  play("mergePart", pos);
}

void EffectController::playBoomEffect(glm::vec3 pos) {
  ++counts_.boom;
  play("boomPart", pos);
}

void EffectController::playComboEffect(glm::vec3 pos, int comboNum) {
  ++counts_.combo;
  lastComboNum_ = comboNum;
  play("comboPart", pos);
}

void EffectController::playCompleteEffect(glm::vec3 pos) {
  ++counts_.complete;
  play("completePart", pos);
}

void EffectController::playFireEffect(glm::vec3 pos) {
  ++counts_.fire;
  play("firePart", pos);
}

void EffectController::playWinEffect(glm::vec3 pos) {
  ++counts_.win;
  play("winPart", pos);
}

void EffectController::playRibbonEffect() {
  ++counts_.ribbon;
  play("ribbonPart", glm::vec3(0.0f));
}

void EffectController::playScoreEffect(glm::vec3, int) {}
