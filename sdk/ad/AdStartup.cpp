/*
 * Connects the ad layer to the engine's start-up and lets the desktop imitate a native foreground
 * notice. One function queues work for after the scene load. The other shares a single listener
 * slot between a bridge method that fills it and a window-focus handler that passes the notice on
 * through the native thread.
 */
#include "sdk/ad/AdStartup.h"

#include <memory>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/StartupHooks.h"
#include "engine/native/DesktopBridge.h"
#include "sdk/ad/NativeADSizeCalc.h"
#include "sdk/ad/ReenterAd.h"
#include "sdk/ad/RewardAdCloseHandler.h"
#include "sdk/tracking/ThinkingDataTracker.h"

namespace VexoGames::ad {

void RegisterStartupHooks() {
  using engine::StartupHooks;
  using engine::StartupPhase;
  StartupHooks::Register(StartupPhase::AfterSceneLoad, "RewardAdCloseHandler.DoSomething",
                         [] { RewardAdCloseHandler::DoSomething(); });
  // Runs at once, during registration, while Init waits for the scene load, so the template is
  // registered before Init starts.
  NativeADSizeCalc::RegisterTemplate();
  StartupHooks::Register(StartupPhase::AfterSceneLoad, "NativeADSizeCalc.Init",
                         [] { NativeADSizeCalc::Init(); });
  StartupHooks::Register(StartupPhase::AfterSceneLoad, "ThinkingDataTracker.DoSomething",
                         [] { Tracking::ThinkingDataTracker::DoSomething(); });
}

void RegisterDesktopHandlers(const std::shared_ptr<engine::DesktopBridge>& bridge) {
  // Set from the main thread, read on the native thread.
  struct Registered {
    std::mutex mutex;
    engine::NativeProxyPtr listener;
  };
  // Shared by the closures below, which outlive this function.
  auto registered = std::make_shared<Registered>();
  bridge->RegisterStatic(std::string(ReenterAd::kApplicationClass) + ".setStateListener",
                         [registered](const engine::NativeCall& call) -> engine::NativeValue {
                           std::lock_guard lock(registered->mutex);
                           // The slot holds one listener: a new one replaces the old, and a call
                           // without arguments clears it.
                           registered->listener = call.args.empty() ? nullptr : call.args[0].AsProxy();
                           return {};
                         });
  // The weak pointer keeps this subscription from holding the bridge alive; once the bridge is
  // gone, focus changes do nothing.
  engine::Application::focusChanged().Add([registered, weak = std::weak_ptr(bridge)](bool focused) {
    const auto bridge = weak.lock();
    if (!focused || !bridge) return;
    bridge->RunOnNativeThread([registered] {
      engine::NativeProxyPtr listener;
      {
        // The listener is copied under the lock and invoked after its release. A callback that
        // called setStateListener while the lock was held would block on the same mutex.
        std::lock_guard lock(registered->mutex);
        listener = registered->listener;
      }
      if (!listener) return;
      engine::Guard({engine::LogType::Error, "onForeground failed: "},
                    [&] { listener->Invoke("onForeground", {}); });
    });
  });
}

}  // namespace VexoGames::ad
