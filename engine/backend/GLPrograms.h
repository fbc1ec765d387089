#pragma once
#include "engine/backend/GLProgram.h"

namespace engine {
struct MeshDraw;
}

namespace engine::backend {

// The built-in programs. The standard one comes in variants by its defines, each linked when first used.
struct GLPrograms {
  GLProgram unlit, error, shadow, decal, cameraProjector, dynamic, sky, ui, present, fxaa;

  GLPrograms() = default;
  GLPrograms(const GLPrograms&) = delete;
  GLPrograms& operator=(const GLPrograms&) = delete;
  ~GLPrograms();

  // False when any does not compile (the reasons are in the log).
  bool Init();
  // The error program when the variant does not link.
  GLProgram& Standard(bool mainTex, bool decalOn, bool shadows, bool vertexColor);
  GLProgram& MeshProgram(const MeshDraw& d, bool shadows);

 private:
  GLProgram standardVariants[16];  // by MAIN_TEX | DECAL | SHADOWS | VERTEX_COLOR
};

}  // namespace engine::backend
