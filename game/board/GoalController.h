#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "sdk/config/core/SingletonComponent.h"

// The spinning model of the next goal in the goal panel, with the goal's marker beside it.
class GoalController : public VexoGames::Singleton::SingletonComponent<GoalController> {
 public:
  engine::GameObject* obj = nullptr;
  engine::GameObject* map = nullptr;
  engine::GameObject* plat = nullptr;
  std::vector<engine::GameObject*> goalPrbs;  // one per ball shape
  bool canMove = false;
  float y = 0.0f;

  void renderGoal();
  void changeShowGoal();
  void hide();

  void Start() override;
  void Update() override;
};

// The spinning model of the number just reached, in the success panel.
class SuccessController : public VexoGames::Singleton::SingletonComponent<SuccessController> {
 public:
  engine::GameObject* obj = nullptr;
  bool canMove = false;
  float y = 0.0f;
  std::vector<engine::GameObject*> sucPrbs;  // one per ball shape

  void renderSuccess();
  void changeShowSuccess();
  void hide();

  void Start() override;
  void Update() override;
};

// Scene references of the goal panel; no behaviour of its own.
class GoalWindow : public VexoGames::Singleton::SingletonComponent<GoalWindow> {
 public:
  engine::GameObject* obj = nullptr;
  glm::vec3 pos{0.0f};
  engine::Camera* uiCamera = nullptr;
};
