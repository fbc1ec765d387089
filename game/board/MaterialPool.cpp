#include "game/board/MaterialPool.h"

void MaterialPool::Start() {
  for (int i = 0; i < initialSize; ++i) instances.push(CreateInstance());
}

engine::MaterialPtr MaterialPool::CreateInstance() {
  ++created_;
  return std::make_shared<engine::Material>("Decal/ProjectorDecal");
}

engine::MaterialPtr MaterialPool::GetObject() {
  if (instances.empty()) return CreateInstance();
  engine::MaterialPtr material = instances.top();
  instances.pop();
  return material;
}

void MaterialPool::ReturnObject(engine::MaterialPtr material) {
  if (!material) return;
  // A stack cannot be searched; look through a copy so a material is never pushed twice.
  auto copy = instances;
  while (!copy.empty()) {
    if (copy.top() == material) return;
    copy.pop();
  }
  instances.push(std::move(material));
}
