#pragma once
#include <stack>

#include "engine/render/Material.h"
#include "sdk/config/core/SingletonComponent.h"

// Projector decal materials, made ahead of time and handed out on demand.
class MaterialPool : public VexoGames::Singleton::SingletonComponent<MaterialPool> {
 public:
  int initialSize = 0;
  std::stack<engine::MaterialPtr> instances;

  engine::MaterialPtr GetObject();
  void ReturnObject(engine::MaterialPtr material);
  engine::MaterialPtr CreateInstance();
  void Reset() {}

  // Materials made since the pool started (to watch for growth).
  int created() const { return created_; }

  void Start() override;

 private:
  int created_ = 0;
};
