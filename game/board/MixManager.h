#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Subscription.h"
#include "engine/render/Camera.h"
#include "sdk/config/core/SingletonComponent.h"

// The level-end panels: a made goal shows the success panel with the reached number's model, the reward
// gives way to the goal panel with the next number's. Both models are drawn by a second camera over the
// board; play goes on underneath.
class MixManager : public VexoGames::Singleton::SingletonComponent<MixManager> {
 public:
  engine::GameObject* goalPanel = nullptr;
  engine::GameObject* successPanel = nullptr;
  engine::Camera* mix = nullptr;
  engine::GameObject* goalObj = nullptr;
  engine::GameObject* successObj = nullptr;

  void showSuccessPanel();
  void hideSuccessPanel();
  void showGoalPanel();
  void hideGoalPanel();

  void Start() override;

 private:
  void setMix(bool on);
  engine::Subscription levelUp_;
};
