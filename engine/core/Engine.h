#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/routines/RoutineScheduler.h"

namespace engine {

struct EngineOptions {
  std::unique_ptr<Clock> clock;  // defaults to a ManualClock: the frame time is what Step is given
  std::uint64_t seed = 12345;
  float fixedDeltaTime = 0.02f;
};

// The live engine: the objects of the scene, the frame loop and its modules. One is current at a time; the
// static facades (Time, GameObject::Create, Destroy, …) act on it. Main thread only.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // One frame of the given real duration (see engine/README.md for the order inside it).
  void Step(double realDelta);
  void StepFrames(int frames, double realDelta = 1.0 / 60.0);
  void StepSeconds(double seconds, double realDelta = 1.0 / 60.0);

  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  Clock& clock() { return *clock_; }
  RoutineScheduler& routines() { return routines_; }

  GameObject& CreateGameObject(std::string name);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType() const {
    for (const auto& o : objects_) {
      if (!o->activeInHierarchy() || o->IsDestroyPending()) continue;
      if (auto* t = o->GetComponent<T>(); t && t->enabled()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> found;
    for (const auto& o : objects_)
      if (o->activeInHierarchy())
        for (T* t : o->GetComponents<T>()) found.push_back(t);
    return found;
  }

  // Deferred to the end of the frame; the object stays readable until then.
  void Destroy(Object& object);
  void DestroyImmediate(Object& object);

  // Scenes are built in code by registered builders; LoadScene replaces every object not kept across scenes.
  void RegisterScene(std::string name, std::function<void()> build);
  void LoadScene(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_; }
  Event<const std::string&>& sceneLoaded() { return sceneLoaded_; }

  template <class T, class... A>
  T& AddModule(A&&... args) {
    auto module = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *module;
    modules_.push_back(std::move(module));
    moduleIndex_[std::type_index(typeid(T))] = &ref;
    return ref;
  }
  template <class T>
  T* GetModule() const {
    const auto it = moduleIndex_.find(std::type_index(typeid(T)));
    return it == moduleIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  void SetFocus(bool focused);
  void SetPaused(bool paused);

  // Called by GameObject.
  void RegisterComponent(Component& component, std::uint32_t callbacks);
  void ActivateComponent(Component& component);
  void DeactivateComponent(Component& component);

 private:
  template <class Fn>
  void ForEachComponent(Fn fn);
  void RunStarts();
  void RunList(std::vector<Component*>& list, void (Component::*callback)(), std::string_view name);
  void EndPass();
  void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
  void DestroyNow(std::vector<GameObject*> objects, std::vector<Component*> components);
  void ProcessDestroyQueue();
  void DoLoadScene(const std::string& name);

  std::unique_ptr<Clock> clock_;
  TimeState time_;
  double fixedAccumulator_ = 0.0;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> pendingStart_, fixedList_, updateList_, lateList_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::map<std::type_index, EngineModule*> moduleIndex_;
  std::map<std::string, std::function<void()>, std::less<>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  Event<const std::string&> sceneLoaded_;
  bool inFrame_ = false;
  int passDepth_ = 0;        // frame passes under way (Start, FixedUpdate, Update, LateUpdate)
  bool listsDirty_ = false;  // a pass left nulls in the lists
};

// Engine API in the names game code uses.
inline void Destroy(Object& object) {
  Engine::Current().Destroy(object);
}
inline void DestroyImmediate(Object& object) {
  Engine::Current().DestroyImmediate(object);
}
inline void DontDestroyOnLoad(GameObject& object) {
  object.transform().root().gameObject().MarkDontDestroyOnLoad();
}
template <class T>
T* FindObjectOfType() {
  return Engine::Current().FindObjectOfType<T>();
}

}  // namespace engine
