#pragma once
#include <memory>

#include "engine/native/NativeValue.h"
#include "sdk/config/core/SingletonComponent.h"

// Asks the ad manager for a splash whenever the application comes back to the foreground. The native side
// calls onForeground on a thread of its own; the only work done there is a log line and a post to the
// main thread, where the ad manager's spacing rule decides.
class SplashApplicationStateListener : public engine::NativeProxy {
 public:
  static constexpr const char* kInterface = "cn.vexo.game.android.ApplicationStateListener";

  SplashApplicationStateListener() : engine::NativeProxy(kInterface) {}

  void onForeground() { ReenterAd(); }
  void ReenterAd();

  engine::NativeValue Invoke(const std::string& method, const engine::NativeArgs& args) override;
};

namespace VexoGames::Android {

// A foreground listener that only logs, for subclasses.
class ApplicationStateListener : public engine::NativeProxy {
 public:
  ApplicationStateListener() : engine::NativeProxy(SplashApplicationStateListener::kInterface) {}

  virtual void onForeground();

  engine::NativeValue Invoke(const std::string& method, const engine::NativeArgs& args) override;
};

}  // namespace VexoGames::Android

namespace VexoGames::ad {

// Owns the foreground listener and registers it with the native application once, when it starts.
class ReenterAd : public Singleton::SingletonComponent<ReenterAd> {
 public:
  static constexpr const char* kApplicationClass = "cn.vexo.game.android.MyApplication";

  void Init() {}
  const std::shared_ptr<SplashApplicationStateListener>& StateListener() const { return stateListener; }
  void SetStateListener(std::shared_ptr<SplashApplicationStateListener> listener) {
    stateListener = std::move(listener);
  }

  void Start() override;

 private:
  std::shared_ptr<SplashApplicationStateListener> stateListener;
};

}  // namespace VexoGames::ad
