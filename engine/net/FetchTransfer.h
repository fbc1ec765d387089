#pragma once
#include <emscripten/fetch.h>

#include <functional>
#include <memory>

#include "engine/net/HttpTypes.h"

namespace engine::net_detail {

// One request through the browser's fetch, with the rules of the desktop's curl transfers: http and https
// only, a time-out, a cap on the answer (checked as it arrives), no partial body on failure. The browser
// follows redirects and verifies TLS itself. `done` runs once, on the main thread between frames, unless the
// transfer is destroyed first (which aborts it).
class FetchTransfer {
 public:
  using Done = std::function<void(HttpResponseData)>;
  static std::unique_ptr<FetchTransfer> Start(HttpRequestSpec spec, Done done, HttpResponseData& refused);
  ~FetchTransfer();
  FetchTransfer(const FetchTransfer&) = delete;
  FetchTransfer& operator=(const FetchTransfer&) = delete;

 private:
  FetchTransfer(HttpRequestSpec spec, Done done);
  static void OnSuccess(emscripten_fetch_t* fetch);
  static void OnError(emscripten_fetch_t* fetch);
  static void OnProgress(emscripten_fetch_t* fetch);
  void End(HttpResponseData response);

  HttpRequestSpec spec_;
  Done done_;
  std::vector<std::string> headerText_;
  std::vector<const char*> headerPointers_;
  emscripten_fetch_t* fetch_ = nullptr;
  double startedMs_ = 0;
};

}  // namespace engine::net_detail
