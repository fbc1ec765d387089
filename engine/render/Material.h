#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

// A shader and its named properties. Property names are the shaders' ("_Color", "_MainTex", "_DecalTex",
// "_FalloffTex", "two", …); any name may be set, and a shader reads the ones it knows.
class Material : public Object {
 public:
  // A missing shader (null, or a name the registry does not know) logs an error and draws magenta.
  explicit Material(const Shader* shader);
  explicit Material(std::string_view shaderName);
  // A copy with its own properties (what a renderer's own material instance is).
  Material(const Material& other);
  ~Material() override;

  const Shader* shader() const { return shader_; }
  void SetShader(const Shader* shader);
  int renderQueue() const { return renderQueue_ ? *renderQueue_ : shader_->renderQueue(); }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  // Colours, floats, vectors and matrices by name or by PropertyToID id. Getters of an unset property give
  // the default (white, 0, zero vector, identity, no texture).
  void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
  void SetColor(int id, const Color& c);
  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  Color GetColor(int id) const;
  Color color() const { return GetColor(kColor); }
  void SetColor(const Color& c) { SetColor(kColor, c); }

  void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
  void SetFloat(int id, float v);
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  float GetFloat(int id) const;

  void SetVector(std::string_view name, const glm::vec4& v) { SetVector(Shader::PropertyToID(name), v); }
  void SetVector(int id, const glm::vec4& v);
  glm::vec4 GetVector(int id) const;

  void SetMatrix(std::string_view name, const glm::mat4& m) { SetMatrix(Shader::PropertyToID(name), m); }
  void SetMatrix(int id, const glm::mat4& m);
  glm::mat4 GetMatrix(std::string_view name) const { return GetMatrix(Shader::PropertyToID(name)); }
  glm::mat4 GetMatrix(int id) const;

  void SetTexture(std::string_view name, TexturePtr t) {
    SetTexture(Shader::PropertyToID(name), std::move(t));
  }
  void SetTexture(int id, TexturePtr t);
  TexturePtr GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
  TexturePtr GetTexture(int id) const;
  void SetTextureScale(int id, glm::vec2 scale);
  void SetTextureScale(std::string_view name, glm::vec2 s) { SetTextureScale(Shader::PropertyToID(name), s); }
  void SetTextureOffset(int id, glm::vec2 offset);
  void SetTextureOffset(std::string_view name, glm::vec2 o) {
    SetTextureOffset(Shader::PropertyToID(name), o);
  }
  glm::vec2 GetTextureScale(int id) const;
  glm::vec2 GetTextureOffset(int id) const;
  // "_MainTex" and its scale and offset.
  TexturePtr mainTexture() const { return GetTexture(kMainTex); }
  void SetMainTexture(TexturePtr t) { SetTexture(kMainTex, std::move(t)); }
  glm::vec2 mainTextureOffset() const { return GetTextureOffset(kMainTex); }
  void SetMainTextureOffset(glm::vec2 o) { SetTextureOffset(kMainTex, o); }
  glm::vec2 mainTextureScale() const { return GetTextureScale(kMainTex); }
  void SetMainTextureScale(glm::vec2 s) { SetTextureScale(kMainTex, s); }

  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
  bool HasProperty(int id) const;

  // Ids of the properties the built-in shaders read (registered first, in this order).
  static constexpr int kColor = 0, kMainTex = 1, kDecalTex = 2, kFalloffTex = 3, kTintColor = 4,
                       kGlossiness = 5, kEmissionColor = 6, kTwo = 7;

 private:
  struct TextureSlot {
    TexturePtr texture;
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
  };
  template <class T>
  struct Prop {
    int id;
    T value;
  };
  template <class T>
  static T* FindProp(std::vector<Prop<T>>& v, int id);
  template <class T>
  static const T* FindProp(const std::vector<Prop<T>>& v, int id);
  TextureSlot& Slot(int id);

  const Shader* shader_;
  std::optional<int> renderQueue_;
  std::vector<Prop<Color>> colors_;
  std::vector<Prop<float>> floats_;
  std::vector<Prop<glm::vec4>> vectors_;
  std::vector<Prop<glm::mat4>> matrices_;
  std::vector<Prop<TextureSlot>> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
