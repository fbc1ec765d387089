#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>
#include "engine/net/StopToken.h"

#include "engine/net/MainThreadQueue.h"

namespace engine {

// A small fixed set of threads for blocking jobs (the SDK's fire-and-forget posts through HttpClient).
// Jobs start in posting order. Shutting down (or destroying the pool) drops the jobs that have not started,
// asks the running ones to stop (HttpClient aborts its request at once) and joins the threads, so it never
// waits for a request's time-out.
class WorkerPool {
 public:
  explicit WorkerPool(int threads = 2);  // 1 to 4
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Any thread. False (and the job is dropped) once the pool is shutting down.
  bool Post(std::function<void()> job);

  // Main thread, with a running engine: runs `job` on a worker, then `done` with its result on the main
  // thread, at the start of a later frame (drained by the engine's NetModule, added when missing). An
  // exception that escapes the job is logged and `done` is skipped.
  template <class Job, class Done>
  bool Post(Job job, Done done) {
    using R = std::invoke_result_t<Job&>;
    auto queue = CompletionQueue();
    if (!queue) return false;
    return Post([job = std::move(job), done = std::move(done), queue]() mutable {
      if constexpr (std::is_void_v<R>) {
        job();
        queue->Post(std::move(done));
      } else {
        auto result = std::make_shared<std::optional<R>>(job());
        queue->Post([done = std::move(done), result]() mutable { done(std::move(**result)); });
      }
    });
  }

  // Idempotent; not from one of the pool's own jobs.
  void Shutdown();
  int threadCount() const { return static_cast<int>(threads_.size()); }

  // The process-wide pool, made on first use with two threads; ShutdownShared at exit (also done by the
  // static destructor).
  static WorkerPool& Shared();
  static void ShutdownShared();

  // On a worker: the pool's stop request. Elsewhere: a token that never stops.
  static std::stop_token CurrentStopToken();

 private:
  static std::shared_ptr<MainThreadQueue> CompletionQueue();
  void Run();

  std::mutex shutdownMutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::stop_source stop_;
  std::vector<std::thread> threads_;
};

}  // namespace engine
