#include "game/board/MaterialPool.h"

void MaterialPool::Start() {
  for (int i = 0; i < initialSize; ++i) instances.push(CreateInstance());
}

BoardMaterialPtr MaterialPool::CreateInstance() {
  ++created_;
  auto material = std::make_shared<BoardMaterial>();
  material->shader = "Decal/ProjectorDecal";
  return material;
}

BoardMaterialPtr MaterialPool::GetObject() {
  if (instances.empty()) return CreateInstance();
  BoardMaterialPtr material = instances.top();
  instances.pop();
  return material;
}

void MaterialPool::ReturnObject(BoardMaterialPtr material) {
  if (!material) return;
  // A stack cannot be searched; look through a copy so a material is never pushed twice.
  auto copy = instances;
  while (!copy.empty()) {
    if (copy.top() == material) return;
    copy.pop();
  }
  instances.push(std::move(material));
}
