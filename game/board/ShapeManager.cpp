/*
 * Looks up ball templates; an id past the end gets the first.
 */
#include "game/board/ShapeManager.h"

engine::Template ShapeManager::getBallPrbByShapeId(int id) const {
  if (ballPrbs.empty() || id < 0) return {};
  if (id > static_cast<int>(ballPrbs.size()) - 1) return ballPrbs.front();
  return ballPrbs[id];
}
