#pragma once
#include <memory>

namespace engine {
class DesktopBridge;
}

namespace VexoGames::ad {

// The ad layer's registration, called once by app/ at start-up: after the first scene has loaded, the
// reward-ad close handler, the native-ad size calculator and the ThinkingData tracker start.
void RegisterStartupHooks();

// The desktop's stand-in for the native application's foreground notifications: the listener given to
// "cn.vexo.game.android.MyApplication.setStateListener" hears onForeground, on the bridge's native thread,
// each time the window regains focus.
void RegisterDesktopHandlers(const std::shared_ptr<engine::DesktopBridge>& bridge);

}  // namespace VexoGames::ad
