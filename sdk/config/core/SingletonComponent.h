#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace VexoGames::Singleton {

namespace detail {

// "VexoGames::Thread::MainThreadDispatcher" -> "MainThreadDispatcher": the name scene objects get.
template <class T>
const std::string& ShortTypeName() {
  static const std::string name = [] {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
    std::string full = status == 0 && demangled ? demangled.get() : typeid(T).name();
    // Cut at the last "::" outside template brackets.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
      if (full[i] == '<') ++depth;
      if (full[i] == '>') --depth;
      if (depth == 0 && full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
  }();
  return name;
}

}  // namespace detail

// Base of a scene component of which one may exist (service locator). The instance is found in the scene or
// made on first read, a later duplicate loses its component, and the instance survives scene changes.
// Lookups and creation touch the scene: main thread only. Subclasses do their start-up work in AwakeValidly;
// Awake is taken by the duplicate check.
template <class T>
class SingletonComponent : public engine::Component {
 public:
  // May create the instance; null only when it could not be made.
  static T* Instance() { return CreateInstance(); }

  static T* CreateInstance() {
    if (!instance) instance = engine::FindObjectOfType<T>();
    if (!instance) {
      const std::string& name = detail::ShortTypeName<T>();
      engine::Debug::Log(fmt::format("Create singleton object: {0}", name));
      engine::Guard([&] {
        engine::GameObject& object = engine::GameObject::Create(name);
        engine::DontDestroyOnLoad(object);
        instance = &object.AddComponent<T>();
      });
      if (!instance) {
        engine::Debug::LogWarning("Can't find singleton object: " + name);
        engine::Debug::LogError("Can't create singleton object: " + name);
        return nullptr;
      }
    }
    return instance.get();
  }

  // Never creates anything.
  static bool IsInstantiated() { return static_cast<bool>(instance); }
  // The instance, or null when there is none yet; never creates nor searches the scene.
  static T* TryInstance() { return instance.get(); }

  bool CheckInstance() {
    T* self = static_cast<T*>(this);
    if (!instance) {
      instance = self;
      KeepAcrossScenes();
      return true;
    }
    if (Instance() == self) return true;
    // Deferred like every Destroy: the duplicate never starts or updates and is gone at the end of the frame.
    engine::Destroy(*this);
    return false;
  }

  void KeepAcrossScenes() { engine::DontDestroyOnLoad(gameObject()); }

  void Awake() final {
    if (CheckInstance()) AwakeValidly();
  }

 protected:
  SingletonComponent() = default;
  virtual void AwakeValidly() {}

 private:
  // A handle: a destroyed instance reads as absent.
  static inline engine::Ref<T> instance;
};

}  // namespace VexoGames::Singleton
