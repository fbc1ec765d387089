#pragma once
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/backend/GLRenderer.h"
#include "engine/render/Shader.h"

namespace engine {
class Mesh;
struct RenderFrame;
}  // namespace engine

namespace engine::backend {

class GLResources;
struct GLProgram;

inline constexpr int kOpaqueQueueLimit = 2500;  // queues below draw front to back as opaque, the rest blended

void SetBlend(BlendMode mode);

// One instanced draw of `count` instances of `mesh` from `firstInstance` of the uploaded instance data,
// counted in `stats` (draws and triangles).
void DrawInstanced(GLResources& resources, const Mesh& mesh, std::size_t firstInstance, std::size_t count,
                   GLRenderer::Stats& stats);

// Draws meshes into the depth buffer only, instanced by mesh (the shadow map, the depth pre-pass): the draws
// of the frame at `order`, each with the mesh at its index in `meshOf`.
void DrawDepthOnly(GLResources& resources, GLProgram& depth, const RenderFrame& f, std::vector<int> order,
                   const std::vector<const Mesh*>& meshOf, const glm::mat4& viewProj,
                   GLRenderer::Stats& stats);

}  // namespace engine::backend
