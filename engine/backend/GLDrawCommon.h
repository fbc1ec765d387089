#pragma once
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

// Draws meshes into the depth buffer only, instanced by mesh (the shadow map, the depth pre-pass): the draws
// of the frame at `order`, each with the mesh at its index in `meshOf`.
void DrawDepthOnly(GLResources& resources, GLProgram& depth, const RenderFrame& f, std::vector<int> order,
                   const std::vector<const Mesh*>& meshOf, const glm::mat4& viewProj,
                   GLRenderer::Stats& stats);

}  // namespace engine::backend
