#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "sdk/config/core/SingletonComponent.h"

// The number pictures that projectors paint onto balls and goal models (index = ladder id, 11 is 4096).
class NumManager : public VexoGames::Singleton::SingletonComponent<NumManager> {
 public:
  std::vector<engine::TexturePtr> numTextures;
  engine::TexturePtr fallOff;
  std::string SpritesPath = "nums";
  std::vector<engine::MaterialPtr> materials;

  // One material per id, made on first use from the pool and kept: every ball and model showing the id
  // shares it, so a long game does not take a further material from the pool at each repaint.
  engine::MaterialPtr getNumMaterialById(int id);
  void loadAllMaterial();

  std::size_t cachedCount() const { return cache_.size(); }

 private:
  std::map<int, engine::MaterialPtr> cache_;
};
