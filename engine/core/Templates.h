#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;

// A template is code: a named factory that builds a fresh object tree under a parent (or at the root).
struct Template {
  std::string name;
  std::function<GameObject&(Transform* parent)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class TemplateRegistry {
 public:
  static void Register(Template t);
  // The registered template, or an empty one.
  static Template Find(std::string_view name);
  static bool Has(std::string_view name);
};

// Builds the template and names the instance "<name>(Clone)".
GameObject& Instantiate(const Template& t, Transform* parent = nullptr);

}  // namespace engine
