/*
 * Keeps the registry of open windows in step with their panels, the listeners and the auto-open
 * queue. OpenUI in the header enters a window in mTypeScreens and runs the open listeners; AddUI
 * puts its panel under the manager, and RemoveUI takes it out of the registry and disposes of it.
 * CloseUI closes first, then advances the queue, then runs the close listeners, so the next queued
 * window may already be open when they run. Loops that call into windows or listeners walk copies,
 * since those calls can change the lists.
 */
#include "sdk/uiframework/GameUIManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "sdk/uiframework/AutoOpenWindow.h"

namespace vexo::uiframework {
namespace {

constexpr const char* kUIRootTemplate = "UIRoot";

// Cuts the first "(Clone)" marker, 7 characters long: "Shop(Clone)" becomes "Shop", and a name
// without it stays as it is.
void StripClone(engine::GameObject& object) {
  std::string name = object.name();
  if (const auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
  object.SetName(std::move(name));
}

// Empty actions and duplicates are ignored, so a single RemoveIfPresent undoes any number of adds
// of the same action.
template <class A>
void AddOnce(std::vector<A>& list, A action) {
  if (action && std::find(list.begin(), list.end(), action) == list.end()) list.push_back(std::move(action));
}

template <class A>
void RemoveIfPresent(std::vector<A>& list, const A& action) {
  if (const auto it = std::find(list.begin(), list.end(), action); it != list.end()) list.erase(it);
}

// Last added first; a listener may change the list, so walk a copy.
template <class A, class... Args>
void InvokeBackwards(const std::vector<A>& list, Args&... args) {
  // A listener removed during the run is still called this time, and one added during it waits for
  // the next run.
  const auto snapshot = list;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
    if (*it) (*it)(args...);
}

}  // namespace

void GameUIManager::Init() {
  const engine::Template root = engine::Resources::LoadTemplate(kUIRootTemplate);
  if (root) {
    engine::GameObject& instance = engine::Instantiate(root, &transform());
    StripClone(instance);
    uiRoot = &instance;
  } else {
    // Set-up goes on without a root: the pool and the scene handler are still made, and the camera
    // methods return early while uiRoot is null.
    engine::Debug::LogError("UI template not found: UIRoot");
  }

  engine::GameObject& pool = engine::GameObject::Create("UIPoolRoot");
  pool.transform().SetParent(&transform(), false);
  pool.AddComponent<engine::Canvas>().SetEnabled(false);
  poolRoot_ = &pool;

  // The handle reads as null once the manager is destroyed, so a scene event that arrives late
  // does nothing.
  engine::Ref<GameUIManager> self = this;
  sceneLoaded_ = gameObject().engine().sceneLoaded().Subscribe([self](const std::string&) {
    if (self) self->RefreshCamera();
  });
}

void GameUIManager::CloseAllUI() {
  // Closing can lead to RemoveUI, which erases from mTypeScreens and would break a loop over the
  // list itself. The copy also keeps each window alive until the loop ends; windows opened
  // meanwhile are not closed.
  const auto snapshot = mTypeScreens;
  for (const auto& [type, window] : snapshot)
    if (type != std::type_index(typeid(WindowBase))) window->OnClose();
}

void GameUIManager::AddOpenAction(WindowAction action) {
  AddOnce(openActions, std::move(action));
}
void GameUIManager::RemoveOpenAction(const WindowAction& action) {
  RemoveIfPresent(openActions, action);
}
void GameUIManager::AddCloseAction(WindowAction action) {
  AddOnce(closeActionList, std::move(action));
}
void GameUIManager::RemoveCloseAction(const WindowAction& action) {
  RemoveIfPresent(closeActionList, action);
}
void GameUIManager::AddCloseAction(CloseActionNoArg action) {
  AddOnce(closeActions, std::move(action));
}
void GameUIManager::RemoveCloseAction(const CloseActionNoArg& action) {
  RemoveIfPresent(closeActions, action);
}

void GameUIManager::InvokeOpenAction(WindowBase& window) {
  InvokeBackwards(openActions, window);
}
void GameUIManager::InvokeCloseAction(WindowBase& window) {
  InvokeBackwards(closeActionList, window);
}
void GameUIManager::InvokeCloseAction() {
  InvokeBackwards(closeActions);
}

// Entries are compared by pointer: one shared entry queues once, while two separate entries for
// the same window class both queue. An entry that has already been taken off can be queued again.
void GameUIManager::AddAutoOpenWindow(const std::vector<AutoOpenWindowPtr>& windows, bool isAutoExecute) {
  for (const AutoOpenWindowPtr& window : windows)
    if (window && std::find(autoWindowDic.begin(), autoWindowDic.end(), window) == autoWindowDic.end())
      autoWindowDic.push_back(window);
  if (isAutoExecute) ExecuteAutoOpenWindow();
}

// Takes one entry per call, in the order queued. With A and B added and isAutoExecute set, A opens
// at once and B opens when CloseUI next closes a window, whichever window that is.
void GameUIManager::ExecuteAutoOpenWindow() {
  if (autoWindowDic.empty()) return;
  // Dequeue first: the window that opens may queue more, or close another and advance the queue itself.
  const AutoOpenWindowPtr next = autoWindowDic.front();
  autoWindowDic.erase(autoWindowDic.begin());
  next->OpenWindow();
}

void GameUIManager::AddUI(WindowBase& window) {
  engine::GameObject* panel = window.mPanelRoot.get();
  if (!panel) return;
  engine::Transform& t = panel->transform();
  t.SetParent(&transform(), false);
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalScale(glm::vec3(1.0f));
  // glm::quat takes w first, so this is the identity rotation.
  t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  StripClone(*panel);
}

void GameUIManager::RemoveUI(WindowBase& window) {
  // Keep the window alive through Dispose even when the registry held the last reference.
  const std::shared_ptr<WindowBase> keep = window.weak_from_this().lock();
  // typeid on the reference gives the window's actual class, the key OpenUI stored it under. The
  // pointer comparison below matters when an older window is removed after a new one of its class
  // was registered: the newer entry then stays.
  const auto it = Find(typeid(window));
  if (it != mTypeScreens.end() && it->second.get() == &window) mTypeScreens.erase(it);
  window.Dispose();
}

void GameUIManager::RefreshAllData() {
  // A refresh may open or close windows, so this walks a copy; a window closed by an earlier
  // refresh in the loop still gets its call.
  const auto snapshot = mTypeScreens;
  for (const auto& entry : snapshot) entry.second->RefreshData();
}

engine::Camera* GameUIManager::UiCamera() const {
  if (!uiRoot) return nullptr;
  const auto* canvas = uiRoot->GetComponent<engine::Canvas>();
  return canvas ? canvas->worldCamera() : nullptr;
}

void GameUIManager::SetUICamera(engine::Camera* camera) {
  if (!uiRoot) return;
  if (auto* canvas = uiRoot->GetComponent<engine::Canvas>()) canvas->SetWorldCamera(camera);
}

// Fills an empty camera slot with the main camera and leaves a camera that is already set alone,
// so a scene load does not undo SetUICamera while the canvas still reports that camera.
void GameUIManager::RefreshCamera() {
  if (!uiRoot) return;
  auto* canvas = uiRoot->GetComponent<engine::Canvas>();
  if (canvas && !canvas->worldCamera()) canvas->SetWorldCamera(engine::Camera::main());
}

}  // namespace vexo::uiframework
