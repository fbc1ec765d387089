#pragma once
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/net/HttpTypes.h"
#include "engine/net/MainThreadQueue.h"

namespace engine {

class Engine;
class WebRequest;
namespace net_detail {
class Transport;
}

// Steps the engine's web requests on the main thread: BeginFrame lets the transport (curl, or the browser's
// fetch in the page) move every transfer as far as it can without waiting and completes the finished ones, so
// a routine waiting on a request resumes in the same frame. It also drains the queue through which worker
// jobs hand their completions to the main thread. Destroying the module aborts the requests still running.
class NetModule : public EngineModule {
 public:
  NetModule();
  ~NetModule() override;

  // The engine's module, added when missing.
  static NetModule& Ensure(Engine& engine);

  void BeginFrame() override;

  void Start(std::shared_ptr<WebRequest> request);
  void Abort(WebRequest& request);
  std::size_t runningCount() const { return running_.size(); }

  // Sleeps until a transfer has something to do or `max` passed; for headless loops and tests between
  // frames (never inside a frame).
  void WaitForActivity(std::chrono::milliseconds max);

  const std::shared_ptr<MainThreadQueue>& mainThreadQueue() const { return queue_; }

 private:
  void Finish(std::size_t index, HttpResponseData response);

  std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
  std::unique_ptr<net_detail::Transport> transport_;
  std::vector<std::shared_ptr<WebRequest>> running_;
};

}  // namespace engine
