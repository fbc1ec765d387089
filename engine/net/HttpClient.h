#pragma once
#include <chrono>
#include <functional>
#include <string>
#include "engine/net/StopToken.h"

#include "engine/net/HttpTypes.h"
#include "engine/net/WorkerPool.h"

namespace engine {

// Blocking HTTP for worker threads (a WorkerPool job); never call it on the main thread. The same rules as
// WebRequest: http and https only, TLS peers verified, a time-out, a cap on the answer. A stop request on
// the token (the pool's, by default, when shutting down) aborts the request at once as a ConnectionError
// "Request aborted".
class HttpClient {
 public:
  using Request = HttpRequestSpec;
  using Response = HttpResponseData;

  static Response Send(const Request& request, std::stop_token stop = WorkerPool::CurrentStopToken());
  static Response Get(std::string url, std::chrono::milliseconds timeout = kDefaultHttpTimeout);
  static Response Post(std::string url, std::string body, std::string contentType = {},
                       std::chrono::milliseconds timeout = kDefaultHttpTimeout);

  // Fire and forget, from any thread: the request runs as a job of the shared WorkerPool and `done` gets its
  // answer on that worker. In the page, which has no threads, it is a fetch and `done` runs on the main
  // thread between frames. False (nothing sent, `done` never called) once the pool is shutting down.
  static bool SendInBackground(Request request, std::function<void(Response)> done);
};

}  // namespace engine
