#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/Application.h"
#include "engine/core/CallbackGuard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

// Live engines, the current one last: an engine that goes while another is current leaves it current.
std::vector<Engine*>& liveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}
unsigned long waitSerial = 0;

}  // namespace

namespace routine_detail {
double ScaledTime() {
  return Engine::Current().time().time;
}
double RealTime() {
  return Engine::Current().clock().Now();
}
long FrameCount() {
  return Engine::Current().time().frameCount;
}
unsigned long NextWaitSerial() {
  return ++waitSerial;
}
}  // namespace routine_detail

Engine::Engine(EngineOptions options) : clock_(std::move(options.clock)) {
  if (!clock_) clock_ = std::make_unique<ManualClock>();
  time_.fixedDeltaTime = options.fixedDeltaTime;
  Random::InitState(options.seed);
  Debug::MarkMainThread();
  Input::Reset();
  liveEngines().push_back(this);
}

Engine::~Engine() {
  // Current while it goes: OnDestroy code reaches the engine through the static facades.
  std::erase(liveEngines(), this);
  liveEngines().push_back(this);
  std::vector<GameObject*> all;
  for (auto& o : objects_)
    if (!o->transform().parent()) CollectSubtree(*o, all);
  DestroyNow(all, {});
  objects_.clear();
  modules_.clear();
  std::erase(liveEngines(), this);
}

Engine& Engine::Current() {
  if (liveEngines().empty()) throw std::logic_error("no engine is running");
  return *liveEngines().back();
}

bool Engine::HasCurrent() {
  return !liveEngines().empty();
}

GameObject& Engine::CreateGameObject(std::string name) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  return *objects_.back();
}

GameObject* Engine::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->activeInHierarchy() && o->name() == name && !o->IsDestroyPending()) return o.get();
  return nullptr;
}

void Engine::RegisterComponent(Component& c, std::uint32_t callbacks) {
  c.callbacks_ = callbacks;
  if (callbacks & kCallFixedUpdate) fixedList_.push_back(&c);
  if (callbacks & kCallUpdate) updateList_.push_back(&c);
  if (callbacks & kCallLateUpdate) lateList_.push_back(&c);
}

void Engine::ActivateComponent(Component& c) {
  // Awake and OnEnable may destroy the component at once, object and all.
  const Ref<Component> alive(c);
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (!alive || c.destroyed_ || c.IsDestroyPending() || !c.gameObject().activeInHierarchy()) return;
  }
  if (!c.enabled_) return;
  c.OnEnable();
  if (alive && !c.destroyed_ && !c.started_) pendingStart_.push_back(&c);
}

void Engine::DeactivateComponent(Component& c) {
  if (c.awoken_ && c.enabled_) c.OnDisable();
}

void Engine::RunStarts() {
  // Components made during a Start start in the same pass, before any Update sees them.
  ++passDepth_;
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    GuardCallback(
        "Start", [c] { c->Start(); }, [this, i] { return pendingStart_[i]; });
  }
  EndPass();
  // One switched off before its Start waits outside the list: OnEnable puts it back when it comes on again,
  // and hidden panels would otherwise be walked every frame.
  std::erase_if(pendingStart_,
                [](Component* c) { return !c || c->started_ || c->destroyed_ || !c->isActiveAndEnabled(); });
}

void Engine::RunList(std::vector<Component*>& list, void (Component::*callback)(), std::string_view name) {
  // Only what was there when the pass began; a component destroyed on the way leaves a null in its place
  // until the pass is over, so the indices hold.
  ++passDepth_;
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (!c || !c->started_ || c->destroyed_ || !c->enabled_ || !c->gameObject_->activeInHierarchy()) continue;
    GuardCallback(
        name, [c, callback] { (c->*callback)(); }, [&list, i] { return list[i]; });
  }
  EndPass();
}

void Engine::EndPass() {
  if (--passDepth_ > 0 || !listsDirty_) return;
  for (auto* list : {&pendingStart_, &fixedList_, &updateList_, &lateList_}) std::erase(*list, nullptr);
  listsDirty_ = false;
}

void Engine::Step(double realDelta) {
  inFrame_ = true;
  // Whatever escapes a module, the engine is not left inside a frame.
  struct FrameEnd {
    bool& inFrame;
    ~FrameEnd() { inFrame = false; }
  } frameEnd{inFrame_};
  clock_->OnFrame(realDelta);
  auto& t = time_;
  ++t.frameCount;
  t.unscaledDeltaTime = static_cast<float>(std::min<double>(std::max(realDelta, 0.0), t.maximumDeltaTime));
  t.deltaTime = t.unscaledDeltaTime * t.timeScale;
  t.unscaledTime += t.unscaledDeltaTime;
  t.time += t.deltaTime;

  Debug::DeliverPending();
  Input::BeginFrame();
  // By index: a module may be added from inside another's callback (the first tween made in a contact).
  for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->BeginFrame();
  RunStarts();

  fixedAccumulator_ += t.deltaTime;
  while (t.fixedDeltaTime > 0 && fixedAccumulator_ >= t.fixedDeltaTime - 1e-9) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    RunList(fixedList_, &Component::FixedUpdate, "FixedUpdate");
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->FixedStep(t.fixedDeltaTime);
    t.inFixedStep = false;
  }

  RunList(updateList_, &Component::Update, "Update");
  routines_.ResumeFrameWaits();
  for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->AfterRoutines();
  RunList(lateList_, &Component::LateUpdate, "LateUpdate");
  for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->Render();
  routines_.ResumeEndOfFrameWaits();
  for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->EndFrame();
  ProcessDestroyQueue();
  routines_.Sweep();
  inFrame_ = false;
  if (!pendingScene_.empty()) DoLoadScene(std::exchange(pendingScene_, {}));
}

void Engine::StepFrames(int frames, double realDelta) {
  for (int i = 0; i < frames; ++i) Step(realDelta);
}

void Engine::StepSeconds(double seconds, double realDelta) {
  const int frames = static_cast<int>(seconds / realDelta + 0.5);
  StepFrames(frames, realDelta);
}

void Engine::Destroy(Object& object) {
  if (object.IsDestroyPending()) return;
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    std::vector<GameObject*> subtree;
    CollectSubtree(*go, subtree);
    for (GameObject* o : subtree) {
      o->MarkDestroyPending();
      for (auto& c : o->components()) c->MarkDestroyPending();
    }
  } else if (dynamic_cast<Transform*>(&object)) {
    Debug::LogWarning("Destroying a transform is not allowed; destroy its object instead");
    return;
  } else {
    object.MarkDestroyPending();
  }
  destroyQueue_.emplace_back(&object);
}

void Engine::DestroyImmediate(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    std::vector<GameObject*> subtree;
    CollectSubtree(*go, subtree);
    DestroyNow(subtree, {});
  } else if (auto* c = dynamic_cast<Component*>(&object); c && !dynamic_cast<Transform*>(c)) {
    DestroyNow({}, {c});
  }
}

void Engine::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}

void Engine::ProcessDestroyQueue() {
  while (!destroyQueue_.empty()) {
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
    for (const auto& ref : std::exchange(destroyQueue_, {})) {
      Object* o = ref.get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        CollectSubtree(*go, objects);
      else if (auto* c = dynamic_cast<Component*>(o))
        components.push_back(c);
    }
    DestroyNow(std::move(objects), std::move(components));
  }
}

void Engine::DestroyNow(std::vector<GameObject*> doomed, std::vector<Component*> components) {
  // Callbacks run in the order the objects were destroyed (a root before its children), not in address
  // order: addresses follow the heap's history, and the order of OnDestroy (bodies leaving the physics world
  // among others) would then change with it. The sorted copy is only for look-ups.
  std::vector<GameObject*> objects = doomed;
  std::sort(objects.begin(), objects.end());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
  std::vector<GameObject*> ordered;
  ordered.reserve(objects.size());
  {
    std::unordered_set<GameObject*> seen;
    for (GameObject* o : doomed)
      if (seen.insert(o).second) ordered.push_back(o);
  }
  auto finish = [this](Component& c) {
    if (c.destroyed_) return;
    if (c.awoken_ && c.enabled_ && c.gameObject_->activeInHierarchy()) c.OnDisable();
    if (c.awoken_) c.OnDestroy();
    routines_.StopAll(c);
    c.destroyed_ = true;
  };
  for (Component* c : components) finish(*c);
  for (GameObject* o : ordered)
    for (auto& c : o->components()) finish(*c);

  // Inside a pass the lists keep their length (nulls where the destroyed were) until the pass is over.
  for (auto* list : {&pendingStart_, &fixedList_, &updateList_, &lateList_}) {
    if (passDepth_ == 0) {
      std::erase_if(*list, [](Component* c) { return c->destroyed_; });
    } else {
      for (Component*& c : *list)
        if (c && c->destroyed_) c = nullptr;
      listsDirty_ = true;
    }
  }

  std::vector<GameObject*> owners;
  for (Component* c : components) owners.push_back(&c->gameObject());
  for (GameObject* owner : owners)
    if (!std::binary_search(objects.begin(), objects.end(), owner)) owner->RemoveDestroyedComponents();

  if (objects.empty()) return;
  for (GameObject* o : ordered)
    if (Transform* parent = o->transform().parent();
        parent && !std::binary_search(objects.begin(), objects.end(), &parent->gameObject()))
      o->transform().SetParent(nullptr, true);
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) {
    return std::binary_search(objects.begin(), objects.end(), o.get());
  });
}

void Engine::RegisterScene(std::string name, std::function<void()> build) {
  scenes_[std::move(name)] = build;
}

void Engine::LoadScene(std::string_view name) {
  if (inFrame_)
    pendingScene_ = name;  // objects may be running callbacks: switch once the frame is over
  else
    DoLoadScene(std::string(name));
}

void Engine::DoLoadScene(const std::string& name) {
  std::vector<GameObject*> doomed;
  for (auto& o : objects_)
    if (!o->transform().parent() && !o->dontDestroyOnLoad()) CollectSubtree(*o, doomed);
  DestroyNow(doomed, {});
  activeScene_ = name;
  if (const auto it = scenes_.find(name); it != scenes_.end()) {
    it->second();
  } else {
    Debug::LogError(fmt::format("Scene '{0}' is not registered", name));
  }
  sceneLoaded_.Invoke(name);
}

template <class Fn>
void Engine::ForEachComponent(Fn fn) {
  std::vector<Ref<Component>> all;
  for (auto& o : objects_)
    if (o->activeInHierarchy())
      for (auto& c : o->components())
        if (c->awoken_ && c->enabled_) all.emplace_back(c.get());
  for (auto& ref : all)
    if (Component* c = ref.get()) fn(*c);
}

void Engine::SetFocus(bool focused) {
  Application::SetFocused(focused);
  Application::focusChanged().Invoke(focused);
  ForEachComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::SetPaused(bool paused) {
  ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

}  // namespace engine
