#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Meshes.h"

namespace engine {

class GameObject;

// What draws an object: its materials, shared between renderers unless one asks for its own copy.
class Renderer : public Component {
 public:
  const MaterialPtr& sharedMaterial() const;
  void SetSharedMaterial(MaterialPtr material);
  const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials);
  // This renderer's own copy of its first material, made on first use (later changes touch only it).
  MaterialPtr material();
  // Same as SetSharedMaterial: the renderer draws with the given material from now on.
  void SetMaterial(MaterialPtr material) { SetSharedMaterial(std::move(material)); }

  bool castShadows = true;
  bool receiveShadows = true;
  int sortingOrder = 0;  // among transparent draws of the same distance

  // World-space box around what it draws.
  virtual Bounds bounds() const = 0;
  bool isVisible() const { return isActiveAndEnabled(); }

 private:
  std::vector<MaterialPtr> materials_;
  bool ownsFirst_ = false;
};

class MeshFilter final : public Component {
 public:
  const MeshPtr& sharedMesh() const { return mesh_; }
  void SetSharedMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
  const MeshPtr& mesh() const { return mesh_; }
  void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

 private:
  MeshPtr mesh_;
};

// Draws the mesh of the MeshFilter beside it.
class MeshRenderer final : public Renderer {
 public:
  void Awake() override;
  Bounds bounds() const override;
  const Mesh* mesh() const;
};

// An object with a MeshFilter holding the shared primitive and a MeshRenderer with a white "Standard"
// material (shared by every primitive made this way).
GameObject& CreatePrimitive(PrimitiveType type, std::string name = {});
const MaterialPtr& DefaultMaterial();

}  // namespace engine
