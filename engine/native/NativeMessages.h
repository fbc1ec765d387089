#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineModule.h"

namespace engine {

// A named method call from the native side into a scene object.
struct NativeMessage {
  std::string objectName;
  std::string method;
  std::string argument;
};

// The process-wide queue behind NativeBridge::SendMessage (an event queue): any thread posts, the main thread
// takes everything once per frame.
class NativeMessageQueue {
 public:
  static void Post(NativeMessage message);
  static std::vector<NativeMessage> TakeAll();
};

// Put on a scene object to receive native messages: one handler per method name. A handler that captures
// another component should hold it by Ref, since it may be gone when a message arrives.
class NativeMessageReceiver : public Component {
 public:
  using Handler = std::function<void(const std::string& argument)>;

  void On(std::string method, Handler handler) { handlers_[std::move(method)] = std::move(handler); }
  void Off(std::string_view method);
  bool Handles(std::string_view method) const { return handlers_.find(method) != handlers_.end(); }
  // Calls the handler for method; false when there is none.
  bool Receive(std::string_view method, const std::string& argument);

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

// Delivers the queued messages at the start of every frame: the first active object of the given name, each
// of its receivers that handles the method. A message nobody receives is logged as a warning; a handler that
// throws is logged and the others still run.
class NativeMessageModule : public EngineModule {
 public:
  void BeginFrame() override { DeliverNow(); }
  static void DeliverNow();
};

}  // namespace engine
