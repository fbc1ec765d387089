#pragma once
#include <memory>

#include "app/CommandLine.h"

namespace engine {
class DesktopBridge;
class Engine;
}  // namespace engine

namespace app {

// Connects the SDK to this process, in every mode, before the start-up hooks run: each layer's start-up hooks
// (the analytics layer's and the error reporter's among them), the window framework's templates, the desktop
// native bridge with the stand-ins of the phone's plugin classes, and the delivery of native messages.
void WireSdk(engine::Engine& engine);

// The desktop bridge WireSdk installed; null before.
std::shared_ptr<engine::DesktopBridge> DesktopBridgeInUse();

// After the start-up hooks, the command line wins over what they set up: its log level over the application
// configuration's, its server URLs over the deployment's.
void AfterStartupHooks(const Options& options);

}  // namespace app
