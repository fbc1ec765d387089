#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/board/BoardLook.h"
#include "sdk/config/SingletonComponent.h"

// The number pictures that projectors paint onto balls and goal models (index = ladder id, 11 is 4096).
class NumManager : public VexoGames::Singleton::SingletonComponent<NumManager> {
 public:
  std::vector<std::string> numTextures;
  std::string fallOff = "fallOff";
  std::string SpritesPath = "nums";
  std::vector<BoardMaterialPtr> materials;

  // One material per id, made on first use from the pool and kept: every repaint of a ball shares it, so a
  // long game does not take a new material from the pool at each merge.
  BoardMaterialPtr getNumMaterialById(int id);
  void loadAllMaterial();

  std::size_t cachedCount() const { return cache_.size(); }

 private:
  std::map<int, BoardMaterialPtr> cache_;
};
