#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

// The look of the floating "+" text of a merge (the game shows and places it): it faces the camera, rises
// and fades over the time it is shown, and carries a dark copy behind it as an outline. A new placement or
// text while it is shown starts it over.
class FlutterText : public engine::Component {
 public:
  float rise = 1.4f;       // world units over `seconds`
  float seconds = 0.3f;    // how long the game shows it
  float fadeFrom = 0.55f;  // fraction of `seconds` after which it fades out
  engine::Color color{1.0f, 0.96f, 0.7f, 1.0f};
  engine::Color outline{0.16f, 0.14f, 0.24f, 0.9f};

  void OnEnable() override;
  void LateUpdate() override;

  float age() const { return age_; }

 private:
  void restart();
  glm::vec3 start_{0.0f}, placed_{0.0f};
  std::string text_;
  float age_ = 0.0f;
};
