#pragma once
#include <functional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/GameController.h"

namespace board_testing {

// A ball from its template at `position` on the board of the running scene: set up by `prepare`, then its
// rotation frozen and registered like a launched one.
inline Ball& PlaceOnBoard(std::string_view name, glm::vec3 position,
                          const std::function<void(Ball&)>& prepare = {}) {
  engine::GameObject& o =
      engine::Instantiate(engine::TemplateRegistry::Find(name), GameController::Instance()->ballArea);
  o.transform().SetPosition(position);
  Ball& b = *o.GetComponent<Ball>();
  if (prepare) prepare(b);
  b.rigidbody()->SetConstraints(engine::kFreezeRotation);
  BallManager::Instance()->addBalls(b);
  return b;
}

// A ball of the first shape with this number and state.
inline Ball& PlaceBall(int id, glm::vec3 position, BallState state) {
  return PlaceOnBoard("Ball", position, [&](Ball& b) {
    b.id = id;
    b.state = state;
    b.modifiedSelf();
  });
}

}  // namespace board_testing
