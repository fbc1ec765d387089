#pragma once
#include <curl/curl.h>

#include <chrono>
#include <optional>

#include "engine/net/HttpTypes.h"

namespace engine::net_detail {

void EnsureCurlInitialised();

// One transfer on a curl easy handle, configured with the rules every request of ours follows: http and
// https only, TLS peers verified, a time-out, a cap on the answer, no signals (safe on worker threads).
// Whoever drives the handle (a multi handle on the main thread, or a worker) calls Finish with curl's code.
class CurlTransfer {
 public:
  explicit CurlTransfer(HttpRequestSpec spec);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Set when the request was refused before anything was sent; there is no handle then.
  const std::optional<HttpResponseData>& refused() const { return refused_; }
  CURL* handle() const { return easy_; }
  const HttpRequestSpec& spec() const { return spec_; }

  // The answer once the transfer is over; nothing when it ended in a redirect that is followed: the handle
  // then points at the next hop, and the driver removes it from its multi handle and adds it again.
  std::optional<HttpResponseData> Finish(CURLcode code);

 private:
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

  HttpRequestSpec spec_;
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  HttpResponseData response_;
  bool overCap_ = false;
  int redirects_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  std::optional<HttpResponseData> refused_;
};

}  // namespace engine::net_detail
