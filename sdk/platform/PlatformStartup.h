#pragma once

namespace VexoGames::Utils {

// The platform layer's registration, for app/ to call once before the start-up hooks run: the configuration
// layer's meta-data, tip and advertising-identifier services answer through GamePlugin and DeviceUtils.
// A tip or identifier call that fails is logged and ends there (no tip, empty text), so a phone without the
// plugin never breaks the configuration code that asked.
void RegisterStartupHooks();

}  // namespace VexoGames::Utils
