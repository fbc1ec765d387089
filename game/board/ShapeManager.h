#pragma once
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "sdk/config/core/SingletonComponent.h"

// The ball templates of the selectable shapes and their icons (index = shapeId).
class ShapeManager : public VexoGames::Singleton::SingletonComponent<ShapeManager> {
 public:
  std::vector<engine::Template> ballPrbs;
  std::vector<std::string> shapeSprites;

  // An id past the last template gives the first one; a negative id has none.
  engine::Template getBallPrbByShapeId(int id) const;
};
