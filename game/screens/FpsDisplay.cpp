/*
 * Averages the frame rate over windows of at least updateInterval, and starts a looping scale
 * tween on images set to HuXi.
 */
#include "game/screens/FpsDisplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/screens/Translation.h"

void FpsDisplay::Start() {
  text = gameObject().GetComponent<engine::Text>();
  frames = 0;
  lastInterval = engine::Time::realtimeSinceStartup();
}

void FpsDisplay::Update() {
  ++frames;
  const double now = engine::Time::realtimeSinceStartup();
  if (now <= lastInterval + updateInterval) return;
  // Divides by the time that really passed, not by updateInterval: 31 frames in 0.52 s give 59.6,
  // shown as 59.
  fps = static_cast<float>(frames / (now - lastInterval));
  if (text) text->text = Translation::Translate("FPS：") + std::to_string(static_cast<int>(fps));
  lastInterval = now;
  frames = 0;
}

void ImageAnim::Start() {
  if (currAnimType != AnimType::HuXi) return;
  engine::Tweens::Scale(transform(), glm::vec3(animValue), animDuration)
      ->SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo);
}
