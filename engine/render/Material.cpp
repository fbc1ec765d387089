/*
 * Keeps a material's property values in one list per type, searched by id. Setters overwrite the
 * entry or append one, while getters fall back to a default and add nothing. A shader pointer
 * passes through OrError whenever it is set, so a null is swapped for the error shader before it
 * is stored.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
const Shader* OrError(const Shader* shader, std::string_view what) {
  if (shader) return shader;
  Debug::LogError(fmt::format("Material: shader \"{0}\" is missing; drawing it with {1}", what,
                              Shader::ErrorShader()->name()));
  return Shader::ErrorShader();
}
}  // namespace

Material::Material(const Shader* shader) : Object("Material"), shader_(OrError(shader, "(none)")) {}

Material::Material(std::string_view shaderName)
    : Object(std::string(shaderName)), shader_(OrError(Shader::Find(shaderName), shaderName)) {}

// Property lists are copied by value, but the textures in them are shared. An unset render queue
// stays unset, so the copy still follows its shader's.
Material::Material(const Material& o)
    : Object(o.name() + " (Instance)"),
      shader_(o.shader_),
      renderQueue_(o.renderQueue_),
      colors_(o.colors_),
      floats_(o.floats_),
      vectors_(o.vectors_),
      matrices_(o.matrices_),
      textures_(o.textures_) {}

Material::~Material() = default;

// Properties stay as they are, including those the new shader does not read.
void Material::SetShader(const Shader* shader) {
  shader_ = OrError(shader, "(none)");
}

// The pointer leads into the vector, so appending another property of the same type may invalidate
// it.
template <class T>
T* Material::FindProp(std::vector<Prop<T>>& v, int id) {
  for (auto& p : v)
    if (p.id == id) return &p.value;
  return nullptr;
}
template <class T>
const T* Material::FindProp(const std::vector<Prop<T>>& v, int id) {
  for (auto& p : v)
    if (p.id == id) return &p.value;
  return nullptr;
}

void Material::SetColor(int id, const Color& c) {
  if (auto* p = FindProp(colors_, id)) {
    *p = c;
  } else {
    colors_.push_back({id, c});
  }
}
Color Material::GetColor(int id) const {
  const auto* p = FindProp(colors_, id);
  return p ? *p : Colors::white;
}

void Material::SetFloat(int id, float v) {
  if (auto* p = FindProp(floats_, id)) {
    *p = v;
  } else {
    floats_.push_back({id, v});
  }
}
float Material::GetFloat(int id) const {
  const auto* p = FindProp(floats_, id);
  return p ? *p : 0.0f;
}

void Material::SetVector(int id, const glm::vec4& v) {
  if (auto* p = FindProp(vectors_, id)) {
    *p = v;
  } else {
    vectors_.push_back({id, v});
  }
}
glm::vec4 Material::GetVector(int id) const {
  const auto* p = FindProp(vectors_, id);
  return p ? *p : glm::vec4(0.0f);
}

void Material::SetMatrix(int id, const glm::mat4& m) {
  if (auto* p = FindProp(matrices_, id)) {
    *p = m;
  } else {
    matrices_.push_back({id, m});
  }
}
glm::mat4 Material::GetMatrix(int id) const {
  const auto* p = FindProp(matrices_, id);
  return p ? *p : glm::mat4(1.0f);
}

// Creates the entry on first use with no texture, scale 1 and offset 0, so scale and offset can be
// set before the texture and survive its replacement.
Material::TextureSlot& Material::Slot(int id) {
  if (auto* p = FindProp(textures_, id)) return *p;
  textures_.push_back({id, {}});
  return textures_.back().value;
}
void Material::SetTexture(int id, TexturePtr t) {
  Slot(id).texture = std::move(t);
}
TexturePtr Material::GetTexture(int id) const {
  const auto* p = FindProp(textures_, id);
  return p ? p->texture : nullptr;
}
void Material::SetTextureScale(int id, glm::vec2 s) {
  Slot(id).scale = s;
}
void Material::SetTextureOffset(int id, glm::vec2 o) {
  Slot(id).offset = o;
}
glm::vec2 Material::GetTextureScale(int id) const {
  const auto* p = FindProp(textures_, id);
  return p ? p->scale : glm::vec2(1.0f);
}
glm::vec2 Material::GetTextureOffset(int id) const {
  const auto* p = FindProp(textures_, id);
  return p ? p->offset : glm::vec2(0.0f);
}

// A texture id counts as present once its scale or offset has been set, even with no texture.
bool Material::HasProperty(int id) const {
  return FindProp(colors_, id) || FindProp(floats_, id) || FindProp(vectors_, id) ||
         FindProp(matrices_, id) || FindProp(textures_, id);
}

}  // namespace engine
