/*
 * Holds the process-wide bridge behind one mutex, joins and splits "class.member" keys, and sends
 * a proxy's callbacks to callables looked up by method name.
 */
#include "engine/native/NativeBridge.h"

#include <mutex>

#include "engine/native/DesktopBridge.h"

namespace engine {
namespace {

struct CurrentBridge {
  std::mutex mutex;
  std::shared_ptr<NativeBridge> bridge;
};

CurrentBridge& current() {
  static CurrentBridge c;
  return c;
}

}  // namespace

NativeBridge& NativeBridge::Current() {
  auto& c = current();
  std::lock_guard lock(c.mutex);
  // Runs on first use and again after SetCurrent(nullptr), so the dereference below has a bridge
  // to return.
  if (!c.bridge) c.bridge = std::make_shared<DesktopBridge>();
  return *c.bridge;
}

std::shared_ptr<NativeBridge> NativeBridge::SetCurrent(std::shared_ptr<NativeBridge> bridge) {
  auto& c = current();
  std::lock_guard lock(c.mutex);
  return std::exchange(c.bridge, std::move(bridge));
}

std::pair<std::string, std::string> SplitNativeKey(std::string_view key) {
  // Class names contain dots themselves, so the last one divides the key. A key with no dot comes
  // back whole as the class, with an empty member.
  const auto dot = key.rfind('.');
  if (dot == std::string_view::npos) return {std::string(key), std::string()};
  return {std::string(key.substr(0, dot)), std::string(key.substr(dot + 1))};
}

std::string NativeKey(std::string_view className, std::string_view member) {
  std::string key;
  key.reserve(className.size() + member.size() + 1);
  key.append(className).append(".").append(member);
  return key;
}

NativeValue FunctionProxy::Invoke(const std::string& method, const NativeArgs& args) {
  const auto it = methods_.find(method);
  // The interface name stands in for the class, so the error reads "method not found:
  // interface.method".
  if (it == methods_.end())
    throw NativeCallError(NativeErrorKind::MissingMethod, interfaceName(), method, "");
  return it->second(args);
}

}  // namespace engine
