#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

// The goal panel's control: its button closes the panel through the goal controller.
class GoalPanel : public engine::Component {
 public:
  engine::Button* closeBtn = nullptr;

  void Start() override;
  void OnEnable() override;
};
