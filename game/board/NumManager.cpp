/*
 * Builds decal materials that pair a number texture with the shared falloff texture. Lookups by id
 * draw from MaterialPool and fill cache_, while loadAllMaterial creates its own materials and
 * fills the separate materials list.
 */
#include "game/board/NumManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "game/board/MaterialPool.h"

engine::MaterialPtr NumManager::getNumMaterialById(int id) {
  // With 12 textures, ids 0 to 11 pass and 12 gives null.
  if (id < 0 || id >= static_cast<int>(numTextures.size())) return nullptr;
  if (const auto it = cache_.find(id); it != cache_.end()) return it->second;
  MaterialPool* pool = MaterialPool::Instance();
  engine::MaterialPtr material = pool ? pool->GetObject() : nullptr;
  // Nothing is cached on this path, so a later call for the id asks the pool again.
  if (!material) return nullptr;
  material->SetTexture(engine::Material::kDecalTex, numTextures[id]);
  material->SetTexture(engine::Material::kFalloffTex, fallOff);
  cache_[id] = material;
  return material;
}

void NumManager::loadAllMaterial() {
  for (const engine::TexturePtr& texture : numTextures) {
    engine::Guard({engine::LogType::Error, "material generate error. error="}, [&] {
      auto material = std::make_shared<engine::Material>("Decal/ProjectorDecal");
      material->SetTexture(engine::Material::kDecalTex, texture);
      material->SetTexture(engine::Material::kFalloffTex, fallOff);
      if (texture) material->SetName(texture->name());
      if (std::find(materials.begin(), materials.end(), material) == materials.end())
        materials.push_back(material);
    });
  }
}
