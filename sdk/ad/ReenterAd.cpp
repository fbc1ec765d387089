/*
 * Connects the native application's foreground callback to the splash ad. Start registers one
 * shared listener with the native side; when a call arrives, Invoke matches the method name and
 * runs onForeground, which posts the splash request to the main thread. A second listener class
 * answers the same callback with a log line that subclasses can override.
 */
#include "sdk/ad/ReenterAd.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/native/NativeBridge.h"
#include "sdk/ad/AdManager.h"
#include "sdk/config/core/MainThreadDispatcher.h"

void SplashApplicationStateListener::ReenterAd() {
  engine::Debug::Log("SplashApplicationStateListener onForeground");
  VexoGames::Thread::MainThreadDispatcher::Enqueue([] {
    // The manager is looked up when the posted task runs, not when the callback arrives; without
    // one the splash is skipped.
    if (auto* manager = VexoGames::ad::AdManager::Instance()) manager->showSplash();
  });
}

engine::NativeValue SplashApplicationStateListener::Invoke(const std::string& method,
                                                           const engine::NativeArgs&) {
  if (method != "onForeground")
    throw engine::NativeCallError(engine::NativeErrorKind::MissingMethod, interfaceName(), method, "");
  onForeground();
  return {};
}

namespace VexoGames::Android {

void ApplicationStateListener::onForeground() {
  engine::Debug::Log("ApplicationStateListener onForeground");
}

engine::NativeValue ApplicationStateListener::Invoke(const std::string& method, const engine::NativeArgs&) {
  if (method != "onForeground")
    throw engine::NativeCallError(engine::NativeErrorKind::MissingMethod, interfaceName(), method, "");
  onForeground();
  return {};
}

}  // namespace VexoGames::Android

namespace VexoGames::ad {

void ReenterAd::Start() {
  KeepAcrossScenes();
  // Makes sure the dispatcher exists, made here on the main thread, before the native side calls back.
  Thread::MainThreadDispatcher::Instance()->Enqueue([] {});
  // A listener handed in earlier through SetStateListener is kept and registered instead of a new
  // one.
  if (!stateListener) stateListener = std::make_shared<SplashApplicationStateListener>();
  try {
    engine::NativeBridge::Current().CallStatic(kApplicationClass, "setStateListener", stateListener);
  } catch (const engine::NativeCallError& e) {
    engine::Debug::LogError(std::string("ReenterAd setStateListener failed: ") + e.what());
  }
}

}  // namespace VexoGames::ad
