/*
 * Looks the root up by name before making one, so repeated calls share a single object as long as
 * it keeps that name.
 */
#include "sdk/uiframework/ComponentSingleton.h"

namespace vexo::uiframework {

engine::GameObject& FrameworkRoot() {
  if (engine::GameObject* root = engine::GameObject::Find(kFrameworkRootName)) return *root;
  engine::GameObject& root = engine::GameObject::Create(kFrameworkRootName);
  engine::DontDestroyOnLoad(root);
  return root;
}

}  // namespace vexo::uiframework
