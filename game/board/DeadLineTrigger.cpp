#include "game/board/DeadLineTrigger.h"

#include <string>

#include "engine/core/Log.h"
#include "game/board/Ball.h"
#include "game/board/BoardLayers.h"

void DeadLineTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& o = other.gameObject();
  if (o.layer() != BoardLayers::kBall) return;
  if (const Ball* ball = o.GetComponent<Ball>(); ball && ball->state == BallState::SHOOT) startCheck = true;
}

void DeadLineTrigger::Update() {
  // A diagnostic: not counted while no one takes information lines (a release build's log), since the count
  // is a physics query every frame; when someone does again, the count as it is then is written. The world
  // is still brought up to date here, as the query would: where a new body starts decides how it moves.
  if (!engine::Debug::TakesInfo()) {
    engine::Physics::Flush();
    lastCount_ = -1;
    return;
  }
  engine::Physics::OverlapSphere(transform().position(), m_Radius, found_, m_MagneticLayers);
  const int count = static_cast<int>(found_.size());
  // Written when it changes rather than every frame, so long runs keep a readable log.
  if (count == lastCount_) return;
  lastCount_ = count;
  engine::Debug::Log(std::to_string(count));
}
