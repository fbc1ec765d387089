#pragma once

namespace engine::backend::shaders {

// GLSL 3.30 sources of the built-in programs (see engine/render/Shader.h for what each draws).
extern const char* const kMeshVertex;  // meshes, instanced: model and decal matrices per instance
extern const char* const
    kStandardFragment;                    // lit, shadowed, with one projector decal (no #version: variants)
extern const char* const kUnlitFragment;  // colour × texture
extern const char* const kErrorFragment;  // magenta
extern const char* const kShadowVertex;   // depth only, instanced (shadow map, depth pre-pass)
extern const char* const kShadowFragment;
extern const char* const kDecalVertex;  // one mesh, one projector (extra decal passes)
extern const char* const kDecalFragment;
extern const char* const kCameraProjectorFragment;
extern const char* const kDynamicVertex;  // particles, lines and 3D text
extern const char* const kDynamicFragment;
extern const char* const kSkyVertex;  // full-screen gradient
extern const char* const kSkyFragment;
extern const char* const kPresentVertex;  // the finished frame onto the window (any sample count)
extern const char* const kPresentFragment;
extern const char* const kFxaaFragment;  // smooths the finished scene's edges (with kPresentVertex)
extern const char* const kUIVertex;
extern const char* const kUIFragment;

}  // namespace engine::backend::shaders
