/*
 * Keeps the materials of a renderer and finds the mesh it draws. Materials are shared until
 * material() is called, which swaps the first one for a private copy; a flag remembers this, and
 * setting materials from outside clears it. Primitives made here start with the shared default
 * material.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Registry.h"

namespace engine {

const MaterialPtr& Renderer::sharedMaterial() const {
  // The function returns a reference, so an empty list needs a null pointer that outlives the
  // call.
  static const MaterialPtr none;
  return materials_.empty() ? none : materials_.front();
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_.front() = std::move(material);
  }
  // The new material may be shared with others, so the next material() call must copy it again.
  ownsFirst_ = false;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  ownsFirst_ = false;
}

MaterialPtr Renderer::material() {
  if (materials_.empty() || !materials_.front()) {
    SetSharedMaterial(std::make_shared<Material>(*DefaultMaterial()));
    // Must come after SetSharedMaterial, which resets the flag.
    ownsFirst_ = true;
  } else if (!ownsFirst_) {
    materials_.front() = std::make_shared<Material>(*materials_.front());
    ownsFirst_ = true;
  }
  return materials_.front();
}

void MeshRenderer::Awake() {
  Registry<MeshRenderer>::Add(*this);
}

const Mesh* MeshRenderer::mesh() const {
  const auto* filter = GetComponent<MeshFilter>();
  return filter ? filter->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* m = mesh();
  // Without a mesh the box is a point at the object's position.
  if (!m) return {transform().position(), glm::vec3(0.0f)};
  return m->bounds().Transformed(transform().localToWorldMatrix());
}

const MaterialPtr& DefaultMaterial() {
  static auto* m = new MaterialPtr(std::make_shared<Material>("Standard"));
  return *m;
}

GameObject& CreatePrimitive(PrimitiveType type, std::string name) {
  // Indexed by the enum's value, so the order must match PrimitiveType.
  static const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
  if (name.empty()) name = names[static_cast<int>(type)];
  GameObject& go = GameObject::Create(std::move(name));
  go.AddComponent<MeshFilter>().SetSharedMesh(Meshes::Shared(type));
  go.AddComponent<MeshRenderer>().SetSharedMaterial(DefaultMaterial());
  return go;
}

}  // namespace engine
