#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

// The danger line: a trigger that only records that a settled ball reached it. There is no game over.
class DeadLineTrigger : public engine::Component {
 public:
  bool startCheck = false;
  int m_MagneticLayers = engine::kAllLayers;
  float m_Radius = 1.0f;

  void OnTriggerEnter(engine::Collider& other) override;
  void Update() override;

 private:
  int lastCount_ = -1;
  std::vector<engine::Collider*> found_;  // kept: the query runs every frame
};
