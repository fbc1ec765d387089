#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "sdk/config/core/SingletonComponent.h"

namespace vexo::uiframework {

// The name of the shared root under which the framework's singletons live, kept across scenes.
inline constexpr const char* kFrameworkRootName = "UIFramework";

// The shared root, made (and kept across scenes) when there is none.
engine::GameObject& FrameworkRoot();

// The window framework's own base for scene singletons (service locator): found in the scene or made under
// "UIFramework" on first use. A duplicate that wakes on another object loses that object, and it does not
// run Init: for the window manager that would load a second UI root. Main thread only.
template <class T>
class ComponentSingleton : public engine::Component {
 public:
  static T* GetInstance() {
    if (!instance) instance = engine::FindObjectOfType<T>();
    if (!instance) {
      engine::GameObject& object =
          engine::GameObject::Create(VexoGames::Singleton::detail::ShortTypeName<T>());
      instance = &object.AddComponent<T>();
      object.transform().SetParent(&FrameworkRoot().transform(), false);
    }
    return instance.get();
  }

  static void DestroyInstance() {
    if (T* live = instance.get()) engine::Destroy(live->gameObject());
    instance.reset();
  }

  // Never creates anything.
  static bool HasInstance() { return static_cast<bool>(instance); }

  void Awake() final {
    T* self = static_cast<T*>(this);
    if (instance && instance.get() != self) {
      if (&instance->gameObject() != &gameObject())
        engine::Destroy(gameObject());
      else
        engine::Destroy(*this);
      return;
    }
    instance = self;
    engine::DontDestroyOnLoad(gameObject());
    Init();
  }

  void OnDestroy() override {
    if (instance.get() == static_cast<T*>(this)) instance.reset();
    OnDestroyed();
  }

 protected:
  ComponentSingleton() = default;
  // Start-up work of the singleton.
  virtual void Init() {}
  // Its destruction hook.
  virtual void OnDestroyed() {}

 private:
  // A handle: a destroyed instance reads as absent.
  static inline engine::Ref<T> instance;
};

}  // namespace vexo::uiframework
