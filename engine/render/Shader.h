#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The programs the renderer compiles at start; each registered shader name draws with one of them.
enum class ShaderProgram {
  Standard,         // lit: one directional light, ambient fill, soft shadows; paints one projector decal
  UnlitColor,       // _Color
  UnlitTexture,     // _MainTex × _Color
  ProjectorDecal,   // a projector's _DecalTex (× _FalloffTex) on its receivers
  CameraProjector,  // _MainTex placed through the matrix property "two" (a camera's projection × view)
  Particles,        // camera-facing particles: _MainTex × vertex colour × _TintColor
  Line,             // camera-facing strips: _MainTex (scale and offset) × vertex colour × _Color
  Text,             // glyph atlas coverage × vertex colour × _Color
  UI,               // interface quads: texture × vertex colour
  Error,            // flat magenta: a material whose shader was not found
};

enum class BlendMode { Opaque, Alpha, Additive };

enum RenderQueue : int {
  kQueueBackground = 1000,
  kQueueGeometry = 2000,
  kQueueTransparent = 3000,
  kQueueOverlay = 4000
};

// A shader chosen by name from the registry. Shaders are built in and live for the whole run.
class Shader {
 public:
  // The registered shader of that name, or null (and an error in the log) when there is none.
  static const Shader* Find(std::string_view name);
  // The magenta shader that stands in for a missing one.
  static const Shader* ErrorShader();
  static std::vector<std::string> RegisteredNames();

  // A small integer for a property name ("_Color", "_MainTex", "two", …), the same for the whole run.
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  const std::string& name() const { return name_; }
  ShaderProgram program() const { return program_; }
  BlendMode blend() const { return blend_; }
  int renderQueue() const { return queue_; }
  bool lit() const { return program_ == ShaderProgram::Standard; }
  bool transparent() const { return blend_ != BlendMode::Opaque; }

  Shader(std::string name, ShaderProgram program, BlendMode blend, int queue)
      : name_(std::move(name)), program_(program), blend_(blend), queue_(queue) {}

 private:
  std::string name_;
  ShaderProgram program_;
  BlendMode blend_;
  int queue_;
};

}  // namespace engine
