/*
 * Collects actions posted from any thread and runs them in order when Drain is called.
 */
#include "engine/net/MainThreadQueue.h"

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  actions_.push_back(std::move(action));
  // Called with the lock held, on the posting thread.
  if (waker_) waker_();
}

void MainThreadQueue::SetWaker(std::function<void()> waker) {
  std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
}

void MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Actions run unlocked, so they can call Post; what they post waits for the next Drain.
    batch.swap(actions_);
  }
  for (auto& action : batch) {
    // One failing completion does not stop the others.
    Guard([&] { action(); });
  }
}

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return actions_.size();
}

}  // namespace engine
