/*
 * Carries named calls from any thread to handlers on scene objects. SendMessage posts into one
 * locked queue; DeliverNow empties it in a single step, finds each target by name and runs the
 * matching handlers after the lock is released, so a handler may post again without deadlock.
 * Receivers keep their handlers in a plain map with no lock of its own.
 */
#include "engine/native/NativeMessages.h"

#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/native/NativeBridge.h"

namespace engine {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<NativeMessage> messages;
};

Queue& queue() {
  static Queue q;
  return q;
}

}  // namespace

void NativeMessageQueue::Post(NativeMessage message) {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  q.messages.push_back(std::move(message));
}

std::vector<NativeMessage> NativeMessageQueue::TakeAll() {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  // Swaps in an empty vector under the lock, so a concurrent Post lands either in this batch or in
  // the next one.
  return std::exchange(q.messages, {});
}

void NativeBridge::SendMessage(std::string objectName, std::string method, std::string argument) {
  NativeMessageQueue::Post({std::move(objectName), std::move(method), std::move(argument)});
}

void NativeMessageReceiver::Off(std::string_view method) {
  if (const auto it = handlers_.find(method); it != handlers_.end()) handlers_.erase(it);
}

bool NativeMessageReceiver::Receive(std::string_view method, const std::string& argument) {
  const auto it = handlers_.find(method);
  if (it == handlers_.end()) return false;
  const Handler handler = it->second;  // the handler may replace itself
  handler(argument);
  return true;
}

void NativeMessageModule::DeliverNow() {
  // Messages sent while these are delivered wait for the next frame.
  for (const NativeMessage& m : NativeMessageQueue::TakeAll()) {
    // Looked up for each message, because a handler run for an earlier one can change the scene.
    GameObject* target = Engine::Current().Find(m.objectName);
    if (!target) {
      Debug::LogWarning(fmt::format("Native message {0}: no object named '{1}'", m.method, m.objectName));
      continue;
    }
    bool received = false;
    for (const Ref<NativeMessageReceiver> receiver : target->GetComponents<NativeMessageReceiver>()) {
      if (!receiver || !receiver->Handles(m.method)) continue;
      // Set before the handler runs, so one that throws still counts as received and draws no
      // second warning below.
      received = true;
      Guard([&] { receiver->Receive(m.method, m.argument); });
    }
    if (!received)
      Debug::LogWarning(
          fmt::format("Native message {0}: '{1}' has no receiver for it", m.method, m.objectName));
  }
}

}  // namespace engine
