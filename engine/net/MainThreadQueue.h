#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed from other threads to the main thread: Post from any thread, Drain on the main thread (the
// NetModule drains its queue at the start of every frame). Event queue pattern.
class MainThreadQueue {
 public:
  void Post(std::function<void()> action);
  // Runs what was posted so far, in posting order; actions posted meanwhile wait for the next drain.
  void Drain();
  std::size_t Pending() const;
  // Called (under the queue's lock) after every Post, to wake a main thread that sleeps between frames.
  void SetWaker(std::function<void()> waker);

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> actions_;
  std::function<void()> waker_;
};

}  // namespace engine
