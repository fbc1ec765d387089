#include "sdk/config/core/MainThreadDispatcher.h"

#include <deque>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"

namespace VexoGames::Thread {
namespace {

using Item = std::function<void(MainThreadDispatcher&)>;

// Shared by every dispatcher and alive for the whole process.
struct ExecutionQueue {
  std::mutex lock;
  std::deque<Item> items;  // under the lock
  // Main thread only: the drain under way, which takes what the main thread adds while it runs.
  std::deque<Item> draining;
  bool inDrain = false;
};

ExecutionQueue& executionQueue() {
  static ExecutionQueue q;
  return q;
}

void Push(Item item) {
  auto& q = executionQueue();
  if (engine::Debug::IsMainThread() && q.inDrain) {
    q.draining.push_back(std::move(item));
    return;
  }
  std::lock_guard guard(q.lock);
  q.items.push_back(std::move(item));
}

// ActionWrapper, but a throwing action also fails its queue item, so that it ends the drain.
engine::Routine GuardedActionWrapper(std::function<void()> action,
                                     std::shared_ptr<std::exception_ptr> failure) {
  try {
    action();
  } catch (...) {
    *failure = std::current_exception();
  }
  if (*failure) co_return;
  co_await engine::NextFrame();
}

}  // namespace

engine::Routine MainThreadDispatcher::ActionWrapper(std::function<void()> action) {
  action();
  co_await engine::NextFrame();
}

void MainThreadDispatcher::Enqueue(engine::Routine routine) {
  // Items are copyable callables; the routine is not, so it travels in a shared holder.
  auto held = std::make_shared<engine::Routine>(std::move(routine));
  Push([held](MainThreadDispatcher& dispatcher) { dispatcher.StartCoroutine(std::move(*held)); });
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  Push([action = std::move(action)](MainThreadDispatcher& dispatcher) {
    auto failure = std::make_shared<std::exception_ptr>();
    dispatcher.StartCoroutine(GuardedActionWrapper(action, failure));
    if (*failure) std::rethrow_exception(*failure);
  });
}

void MainThreadDispatcher::Update() {
  // The items run outside the lock: one that waits for another thread's post cannot hold that thread up.
  auto& q = executionQueue();
  {
    std::lock_guard guard(q.lock);
    q.draining.swap(q.items);
  }
  q.inDrain = true;
  while (!q.draining.empty()) {
    Item item = std::move(q.draining.front());
    q.draining.pop_front();
    try {
      item(*this);
    } catch (...) {
      engine::Debug::LogException(std::current_exception());
      // The rest wait for the next frame, ahead of what other threads posted since.
      std::lock_guard guard(q.lock);
      q.items.insert(q.items.begin(), std::make_move_iterator(q.draining.begin()),
                     std::make_move_iterator(q.draining.end()));
      q.draining.clear();
      break;
    }
  }
  q.inDrain = false;
}

}  // namespace VexoGames::Thread
