/*
 * Carries one HTTP request through Emscripten's fetch and reports its outcome through a single
 * callback. Start checks the URL, fills in the request and launches it; the fetch then calls
 * OnProgress, OnSuccess or OnError, which find their transfer through userData. Whichever of them
 * ends the request goes through End, which closes the fetch before it runs the callback. The
 * transfer owns the header strings and body that the fetch points to, so it must outlive the
 * fetch.
 */
#include "engine/net/FetchTransfer.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <utility>

#include <fmt/format.h>

// Closing a fetch that still runs frees its record but leaves the browser's request going, whose handlers
// would then write into freed memory: stop the request and its handlers first.
EM_JS(void, ballmerge_fetch_stop, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  if (!xhr) return;
  xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
  xhr.abort();
});

namespace engine::net_detail {
namespace {

constexpr unsigned short kFetchDone = 4;

void closeFetch(emscripten_fetch_t* fetch) {
  if (!fetch) return;
  if (fetch->readyState != kFetchDone) {
    ballmerge_fetch_stop(fetch->id);
    fetch->readyState = kFetchDone;  // so that closing reports no error of its own
  }
  emscripten_fetch_close(fetch);
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

HttpHeaders responseHeaders(emscripten_fetch_t* fetch) {
  HttpHeaders headers;
  const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0) return headers;
  std::string text(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    auto value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t\r\0") + 1);
    headers.emplace_back(lower(line.substr(0, colon)), value);
  }
  return headers;
}

}  // namespace

std::unique_ptr<FetchTransfer> FetchTransfer::Start(HttpRequestSpec spec, Done done,
                                                    HttpResponseData& refused) {
  if (!IsHttpUrl(spec.url)) {
    refused = FailedResponse(WebResult::ConnectionError,
                             fmt::format("Unsupported URL (only http and https): {0}", spec.url));
    return nullptr;
  }
  // This also keeps zero from reaching the browser, where it would mean no time-out.
  if (spec.timeout <= std::chrono::milliseconds::zero()) spec.timeout = kDefaultHttpTimeout;
  std::unique_ptr<FetchTransfer> t(new FetchTransfer(std::move(spec), std::move(done)));
  const HttpRequestSpec& s = t->spec_;

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::string method = upper(s.method);
  std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", method.c_str());
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(s.timeout.count());
  attr.userData = t.get();
  attr.onsuccess = &FetchTransfer::OnSuccess;
  attr.onerror = &FetchTransfer::OnError;
  attr.onprogress = &FetchTransfer::OnProgress;
  auto header = [&](std::string name, std::string value) {
    t->headerText_.push_back(std::move(name));
    t->headerText_.push_back(std::move(value));
  };
  if (!s.contentType.empty()) header("Content-Type", s.contentType);
  for (const auto& [name, value] : s.headers) header(name, value);
  if (s.rangeStart >= 0) header("Range", fmt::format("bytes={0}-", s.rangeStart));
  // Pointers are taken only once headerText_ is full, because a growing vector moves its strings
  // and would leave earlier pointers dangling. One header gives {name, value, nullptr}.
  for (const auto& text : t->headerText_) t->headerPointers_.push_back(text.c_str());
  t->headerPointers_.push_back(nullptr);
  attr.requestHeaders = t->headerPointers_.data();
  // GET and HEAD go without a body even if one is set; POST attaches it even when empty, other
  // methods only when it has bytes.
  if (method != "GET" && method != "HEAD" && (method == "POST" || !s.body.empty())) {
    attr.requestData = s.body.data();
    attr.requestDataSize = s.body.size();
  }
  t->startedMs_ = emscripten_get_now();
  t->fetch_ = emscripten_fetch(&attr, s.url.c_str());
  if (!t->fetch_) {
    refused = FailedResponse(WebResult::ConnectionError, "Cannot start the request");
    return nullptr;
  }
  return t;
}

FetchTransfer::FetchTransfer(HttpRequestSpec spec, Done done)
    : spec_(std::move(spec)), done_(std::move(done)) {}

FetchTransfer::~FetchTransfer() {
  closeFetch(fetch_);
}

void FetchTransfer::OnProgress(emscripten_fetch_t* fetch) {
  auto* t = static_cast<FetchTransfer*>(fetch->userData);
  const std::uint64_t arrived = fetch->dataOffset + fetch->numBytes;
  // totalBytes lets an announced size end the request early: with a cap of 4194304, a total of
  // 5000000 fails on the first progress event. Exactly the cap is allowed.
  if (std::max<std::uint64_t>(arrived, fetch->totalBytes) <= t->spec_.maxResponseBytes) return;
  t->End(FailedResponse(WebResult::TooLarge,
                        fmt::format("Response larger than the cap of {0} bytes", t->spec_.maxResponseBytes)));
}

void FetchTransfer::OnSuccess(emscripten_fetch_t* fetch) {
  auto* t = static_cast<FetchTransfer*>(fetch->userData);
  HttpResponseData r;
  r.statusCode = fetch->status;
  r.headers = responseHeaders(fetch);
  if (auto length = r.Header("content-length")) r.contentLength = std::atoll(length->c_str());
  // Checked again on the complete body, since the cap must hold even if no progress event reported
  // the final size.
  if (fetch->numBytes > t->spec_.maxResponseBytes) {
    t->End(FailedResponse(WebResult::TooLarge, fmt::format("Response larger than the cap of {0} bytes",
                                                           t->spec_.maxResponseBytes)));
    return;
  }
  // Copied now because End frees the fetch and its data.
  r.body.assign(fetch->data, fetch->numBytes);
  r.result = r.statusCode >= 400 ? WebResult::ProtocolError : WebResult::Success;
  if (r.result == WebResult::ProtocolError) r.error = fmt::format("HTTP {0}", r.statusCode);
  t->End(std::move(r));
}

void FetchTransfer::OnError(emscripten_fetch_t* fetch) {
  auto* t = static_cast<FetchTransfer*>(fetch->userData);
  if (fetch->status >=
      300) {  // an answer the browser calls an error: statuses of 400 and more keep their body
    OnSuccess(fetch);
    return;
  }
  // Status 0: no answer. The browser does not say why; the clock tells a time-out from a refusal.
  const double elapsed = emscripten_get_now() - t->startedMs_;
  // The 50 ms of slack accepts a time-out that seems slightly early by this clock: with 30000 ms,
  // 29950 or more counts as Timeout.
  if (elapsed + 50 >= static_cast<double>(t->spec_.timeout.count()))
    t->End(FailedResponse(WebResult::Timeout, "Request timeout"));
  else
    t->End(FailedResponse(WebResult::ConnectionError, fmt::format("Cannot connect to {0}", t->spec_.url)));
}

// done_ doubles as the flag that makes the first outcome win: later calls find it empty and
// return. The callback moves to a local so that destroying this transfer does not destroy the
// function while it runs, and fetch_ is nulled so the destructor does not close it twice.
void FetchTransfer::End(HttpResponseData response) {
  if (!done_) return;
  Done done = std::move(done_);
  done_ = nullptr;
  closeFetch(std::exchange(fetch_, nullptr));
  done(std::move(response));  // may destroy this transfer
}

}  // namespace engine::net_detail
