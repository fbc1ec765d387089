#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "sdk/config/core/SingletonComponent.h"

// The interface half of the level-success panel: pays the level reward, once or three times over, and
// hands on to the goal panel.
class SuccessWindow : public VexoGames::Singleton::SingletonComponent<SuccessWindow> {
 public:
  engine::Button* freeBtn = nullptr;
  engine::Button* videoBtn = nullptr;
  int baseGold = 50;
  engine::GameObject* bg1 = nullptr;
  engine::GameObject* bg2 = nullptr;
  float angle = 0.0f;

  void freeBtnHandle();
  void videoBtnHandle();

  void Start() override;
  void Update() override;
  void OnEnable() override;
};
