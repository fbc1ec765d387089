/*
 * Runs blocking jobs on a few threads that share one queue. Post adds a job under mutex_ and wakes
 * a thread; Run takes jobs from the front until stopping_ is set. Completions travel back through
 * the NetModule's main-thread queue.
 */
#include "engine/net/WorkerPool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/net/NetModule.h"

namespace engine {
namespace {

thread_local std::stop_token currentStop;

struct SharedPool {
  std::mutex mutex;
  std::unique_ptr<WorkerPool> pool;
};

SharedPool& shared() {
  // The log is made first, so it outlives the pool: workers may log while the pool shuts down at exit.
  Debug::IsMainThread();
  static SharedPool s;
  return s;
}

}  // namespace

WorkerPool::WorkerPool(int threads) {
  // 0 or a negative count gives one thread, and 9 gives four.
  const int count = std::clamp(threads, 1, 4);
  for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
  Shutdown();
}

bool WorkerPool::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkerPool::Shutdown() {
  // Lets one caller at a time join and clear threads_; a second one waits, then finds the list
  // empty.
  std::lock_guard shutdownLock(shutdownMutex_);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  stop_.request_stop();
  wake_.notify_all();
  for (auto& t : threads_) {
    if (!t.joinable()) continue;
    if (t.get_id() == std::this_thread::get_id())
      t.detach();  // a job shutting down its own pool: it cannot join itself
    else
      t.join();
  }
  threads_.clear();
}

void WorkerPool::Run() {
  currentStop = stop_.get_token();
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without mutex_ held, so other workers can take jobs and the job can itself call Post.
    Guard([&] { job(); });
  }
}

std::shared_ptr<MainThreadQueue> WorkerPool::CompletionQueue() {
  if (!Engine::HasCurrent()) {
    Debug::LogError("WorkerPool: a job with a completion needs a running engine");
    return nullptr;
  }
  return NetModule::Ensure(Engine::Current()).mainThreadQueue();
}

WorkerPool& WorkerPool::Shared() {
  SharedPool& s = shared();
  std::lock_guard lock(s.mutex);
  if (!s.pool) s.pool = std::make_unique<WorkerPool>(2);
  return *s.pool;
}

void WorkerPool::ShutdownShared() {
  SharedPool& s = shared();
  std::unique_ptr<WorkerPool> pool;
  {
    std::lock_guard lock(s.mutex);
    // Taken out under the lock but destroyed after it: the destructor joins the workers, and a job
    // calling Shared() would otherwise wait for this mutex while the join waits for the job.
    pool = std::move(s.pool);
  }
  pool.reset();
}

std::stop_token WorkerPool::CurrentStopToken() {
  return currentStop;
}

}  // namespace engine
