/*
 * Builds web requests and takes each through one start and one completion. Send passes the request
 * to the engine's NetModule, which fills in the response through Complete; awaiters only look at
 * whether that response is still in progress. sent_ bars a second start.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/NetModule.h"

namespace engine {

bool WebRequestAwaiter::await_ready() const {
  return request_->isDone();
}

bool WebRequestAwaiter::IsDone(const WebRequest& request) {
  return request.isDone();
}

// The constructor is public for std::make_shared, but only WebRequest can make a Token, so
// requests come from Create and have the shared owner that shared_from_this needs.
WebRequest::WebRequest(Token, std::string method, std::string url) {
  spec_.method = std::move(method);
  spec_.url = std::move(url);
}

std::shared_ptr<WebRequest> WebRequest::Create(std::string method, std::string url) {
  return std::make_shared<WebRequest>(Token{}, std::move(method), std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return Create("GET", std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto request = Create("POST", std::move(url));
  request->SetBody(std::move(body), std::move(contentType));
  return request;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  spec_.headers.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetBody(std::string body, std::string contentType) {
  spec_.body = std::move(body);
  spec_.contentType = std::move(contentType);
}

WebRequestAwaiter WebRequest::Send() {
  auto self = shared_from_this();
  if (sent_) return WebRequestAwaiter(self);
  sent_ = true;
  // Seconds as the callers count them; very large values are clamped rather than overflowing.
  constexpr long long maxSeconds = std::numeric_limits<int>::max() / 1000;
  // 10 seconds become 10000 ms. With a 32-bit int the cap is 2147483 s, and its 2147483000 ms
  // still fit an int.
  spec_.timeout = timeoutSeconds_ > 0
                      ? std::chrono::milliseconds(std::min<long long>(timeoutSeconds_, maxSeconds) * 1000)
                      : kDefaultHttpTimeout;
  if (!Engine::HasCurrent()) {
    Complete(
        net_detail::FailedResponse(WebResult::ConnectionError, "No engine is running to send the request"));
    return WebRequestAwaiter(self);
  }
  NetModule::Ensure(Engine::Current()).Start(self);
  return WebRequestAwaiter(self);
}

// A running request ends through the module, which also drops the transfer. One not yet sent is
// marked as sent, so a later Send starts nothing. Once a request has ended, neither branch applies
// and its result stays.
void WebRequest::Abort() {
  if (module_) {
    module_->Abort(*this);
  } else if (!sent_) {
    sent_ = true;
    Complete(net_detail::FailedResponse(WebResult::ConnectionError, net_detail::kAbortedText));
  }
}

void WebRequest::Complete(HttpResponseData response) {
  response_ = std::move(response);
  module_ = nullptr;
}

}  // namespace engine
