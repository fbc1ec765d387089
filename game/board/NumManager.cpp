#include "game/board/NumManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "game/board/MaterialPool.h"

BoardMaterialPtr NumManager::getNumMaterialById(int id) {
  if (id < 0 || id >= static_cast<int>(numTextures.size())) return nullptr;
  if (const auto it = cache_.find(id); it != cache_.end()) return it->second;
  MaterialPool* pool = MaterialPool::Instance();
  BoardMaterialPtr material = pool ? pool->GetObject() : nullptr;
  if (!material) return nullptr;
  material->name = numTextures[id];
  material->textures["_DecalTex"] = numTextures[id];
  material->textures["_FalloffTex"] = fallOff;
  cache_[id] = material;
  return material;
}

void NumManager::loadAllMaterial() {
  for (const std::string& texture : numTextures) {
    try {
      auto material = std::make_shared<BoardMaterial>();
      material->shader = "Decal/ProjectorDecal";
      material->textures["_DecalTex"] = texture;
      material->textures["_FalloffTex"] = fallOff;
      material->name = texture;
      bool known = false;
      for (const auto& m : materials) known = known || m->name == material->name;
      if (!known) materials.push_back(material);
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("material generate error. error=") + e.what());
    }
  }
}
