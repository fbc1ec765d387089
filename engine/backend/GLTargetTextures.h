#pragma once
#include "engine/backend/GL.h"

namespace engine::backend {

// Textures that a pass draws into, made at a size and attached to the bound framebuffer, clamped at the
// edges.

// RGBA8, filtered linearly.
GLuint ColorTexture(int w, int h);
// 24-bit depth with `filter` for both minifying and magnifying (linear: hardware comparison filters too).
GLuint DepthTexture(int w, int h, GLint filter);

}  // namespace engine::backend
