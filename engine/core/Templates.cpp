/*
 * Maps names to templates and builds objects from them. Registering a name again replaces its
 * template, and an unknown name gives an empty one, which Instantiate refuses by throwing.
 */
#include "engine/core/Templates.h"

#include <map>
#include <stdexcept>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

std::map<std::string, Template, std::less<>>& registry() {
  static std::map<std::string, Template, std::less<>> r;
  return r;
}

}  // namespace

void TemplateRegistry::Register(Template t) {
  registry()[t.name] = t;
}

Template TemplateRegistry::Find(std::string_view name) {
  const auto it = registry().find(name);
  return it == registry().end() ? Template{} : it->second;
}

bool TemplateRegistry::Has(std::string_view name) {
  return registry().contains(name);
}

GameObject& Instantiate(const Template& t, Transform* parent) {
  if (!t) throw std::invalid_argument("Instantiate of an empty template");
  GameObject& object = t.build(parent);
  // The build function receives the parent and may have attached the object already, so this only
  // attaches one that is elsewhere.
  if (parent && object.transform().parent() != parent) object.transform().SetParent(parent, false);
  object.SetName(t.name + "(Clone)");
  return object;
}

}  // namespace engine
