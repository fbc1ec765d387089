#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include "engine/routines/Coroutine.h"

#include "engine/net/HttpTypes.h"
#include "engine/routines/Routine.h"

namespace engine {

class NetModule;
class WebRequest;

// co_await request->Send() inside a routine resumes in the first frame after the request is done and yields
// the request. It holds the request, so the request lives as long as any routine that waits for it.
class WebRequestAwaiter {
 public:
  explicit WebRequestAwaiter(std::shared_ptr<WebRequest> request) : request_(std::move(request)) {}
  bool await_ready() const;
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    routine_detail::Suspend(h, RoutineWait::Kind::Until, 0.0, [r = request_] { return IsDone(*r); });
  }
  std::shared_ptr<WebRequest> await_resume() const { return request_; }

 private:
  static bool IsDone(const WebRequest& request);
  std::shared_ptr<WebRequest> request_;
};

// A web request stepped on the main thread by the engine's NetModule (curl's multi interface): Send never
// blocks, and the result is read once isDone() is true. Requests are shared: the module holds each one
// until it ends, so a request that nobody waits for still runs to its end. Main thread only.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
  class Token {
    explicit Token() = default;
    friend class WebRequest;
  };

 public:
  using Result = WebResult;

  static std::shared_ptr<WebRequest> Get(std::string url);
  // A raw body; an empty content type sends none of our own.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType = {});
  static std::shared_ptr<WebRequest> Create(std::string method, std::string url);
  WebRequest(Token, std::string method, std::string url);

  // Settings; they are read when Send starts the request.
  void SetRequestHeader(std::string name, std::string value);
  void SetBody(std::string body, std::string contentType = {});
  // Seconds for the whole request; 0 or less means the default of 30 s.
  int timeout() const { return timeoutSeconds_; }
  void SetTimeout(int seconds) { timeoutSeconds_ = seconds; }
  std::size_t maxResponseBytes() const { return spec_.maxResponseBytes; }
  void SetMaxResponseBytes(std::size_t bytes) { spec_.maxResponseBytes = bytes; }
  const std::string& url() const { return spec_.url; }
  const std::string& method() const { return spec_.method; }

  // Starts the request (once; later calls only give another awaiter). Adds a NetModule to the current
  // engine when it has none. Without an engine the request fails at once.
  WebRequestAwaiter Send();
  // Ends a running request as a ConnectionError "Request aborted".
  void Abort();

  bool isDone() const { return response_.result != WebResult::InProgress; }
  Result result() const { return response_.result; }
  long responseCode() const { return response_.statusCode; }
  const std::string& text() const { return response_.body; }
  const std::string& error() const { return response_.error; }
  std::optional<std::string> GetResponseHeader(std::string_view name) const { return response_.Header(name); }
  const HttpResponseData& response() const { return response_; }

 private:
  friend class NetModule;
  void Complete(HttpResponseData response);

  HttpRequestSpec spec_;
  int timeoutSeconds_ = 0;
  HttpResponseData response_;
  bool sent_ = false;
  NetModule* module_ = nullptr;  // while running
};

}  // namespace engine
