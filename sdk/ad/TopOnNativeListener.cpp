/*
 * Checks a call from the plugin and then queues an empty task on the main thread.
 */
#include "sdk/ad/TopOnNativeListener.h"

#include "sdk/config/core/MainThreadDispatcher.h"

void TopOnNativeListener::onNativeLoadOver(bool) {
  VexoGames::Thread::MainThreadDispatcher::Enqueue([] {});
}

engine::NativeValue TopOnNativeListener::Invoke(const std::string& method, const engine::NativeArgs& args) {
  // The argument count is tested before args[0] is read; a wrong count is reported as a missing
  // method.
  if (method != "onNativeLoadOver" || args.size() != 1)
    throw engine::NativeCallError(engine::NativeErrorKind::MissingMethod, interfaceName(), method, "");
  onNativeLoadOver(args[0].AsBool());
  return {};
}
