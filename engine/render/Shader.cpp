/*
 * Keeps two tables for the whole run, each built on first use: the built-in shaders, searched by
 * name in registration order, and the property names, numbered by their position. The shader table
 * is fixed once built, while the property table grows whenever PropertyToID meets a new name.
 */
#include "engine/render/Shader.h"

#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The error shader is a member of its own, outside the list, so neither Find nor RegisteredNames
// gives it out. The list holds pointers, so a Shader keeps its address while the vector grows.
struct Registry {
  std::vector<std::unique_ptr<Shader>> shaders;
  Shader error{"Hidden/InternalErrorShader", ShaderProgram::Error, BlendMode::Opaque, kQueueGeometry};
  Registry() {
    auto add = [&](const char* name, ShaderProgram p, BlendMode b, int q) {
      shaders.push_back(std::make_unique<Shader>(name, p, b, q));
    };
    using P = ShaderProgram;
    using B = BlendMode;
    add("Standard", P::Standard, B::Opaque, kQueueGeometry);
    add("Standard (Transparent)", P::Standard, B::Alpha, kQueueTransparent);
    add("Unlit/Color", P::UnlitColor, B::Opaque, kQueueGeometry);
    add("Unlit/Texture", P::UnlitTexture, B::Opaque, kQueueGeometry);
    add("Unlit/Transparent", P::UnlitTexture, B::Alpha, kQueueTransparent);
    // Queues 2010 and 2020 put both projector shaders between opaque geometry (2000) and the
    // transparent queue (3000), although they blend with alpha.
    add("Decal/ProjectorDecal", P::ProjectorDecal, B::Alpha, kQueueGeometry + 10);
    add("Projector/CameraMatrix", P::CameraProjector, B::Alpha, kQueueGeometry + 20);
    add("Particles/Additive", P::Particles, B::Additive, kQueueTransparent);
    add("Particles/Alpha Blended", P::Particles, B::Alpha, kQueueTransparent);
    add("Lines/Default", P::Line, B::Alpha, kQueueTransparent);
    add("GUI/Text Shader", P::Text, B::Alpha, kQueueTransparent);
    add("UI/Default", P::UI, B::Alpha, kQueueTransparent);
  }
};

Registry& registry() {
  static auto* r = new Registry();  // never destroyed: materials hold plain pointers to shaders
  return *r;
}

// The two members mirror each other: names[id] is the name that ids maps to id. The std::less<>
// comparator lets a string_view be looked up without building a string.
struct PropertyNames {
  std::map<std::string, int, std::less<>> ids;
  std::vector<std::string> names;
  PropertyNames() {
    // The order fixes Material::kColor … kTwo.
    for (const char* n : {"_Color", "_MainTex", "_DecalTex", "_FalloffTex", "_TintColor", "_Glossiness",
                          "_EmissionColor", "two"}) {
      ids.emplace(n, static_cast<int>(names.size()));
      names.emplace_back(n);
    }
  }
};

PropertyNames& properties() {
  static auto* p = new PropertyNames();
  return *p;
}

}  // namespace

const Shader* Shader::Find(std::string_view name) {
  for (const auto& s : registry().shaders)
    if (s->name() == name) return s.get();
  Debug::LogError(fmt::format("Shader.Find: no shader named \"{0}\"", name));
  return nullptr;
}

const Shader* Shader::ErrorShader() {
  return &registry().error;
}

std::vector<std::string> Shader::RegisteredNames() {
  std::vector<std::string> names;
  for (const auto& s : registry().shaders) names.push_back(s->name());
  return names;
}

// An unknown name is added, not refused. The table starts with eight names, ids 0 to 7, so the
// first new name gets 8.
int Shader::PropertyToID(std::string_view name) {
  auto& p = properties();
  if (auto it = p.ids.find(name); it != p.ids.end()) return it->second;
  const int id = static_cast<int>(p.names.size());
  p.names.emplace_back(name);
  p.ids.emplace(std::string(name), id);
  return id;
}

const std::string& Shader::PropertyName(int id) {
  static const std::string none;
  const auto& p = properties();
  return id >= 0 && id < static_cast<int>(p.names.size()) ? p.names[id] : none;
}

}  // namespace engine
