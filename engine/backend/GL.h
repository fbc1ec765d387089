#pragma once
// The GL entry points: libepoxy's loader on the desktop, WebGL 2 (OpenGL ES 3.0) in the page.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46  // named only by a branch that kTextureSwizzle switches off
#else
#include <epoxy/gl.h>
#endif

namespace engine::backend {

// The shaders are written in GLSL 3.30; OpenGL ES 3.0 reads the same language under its own first line, with
// the precision that desktop GL assumes.
inline constexpr const char* kDesktopGlslVersion = "#version 330 core\n";
#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslVersion =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
inline constexpr bool kTextureSwizzle = false;  // WebGL 2 has none
#else
inline constexpr const char* kGlslVersion = kDesktopGlslVersion;
inline constexpr bool kTextureSwizzle = true;
#endif

}  // namespace engine::backend
