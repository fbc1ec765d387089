/*
 * Runs one HTTP request on one curl easy handle. The constructor either sets refused_ or
 * configures the handle; while curl runs, OnHeader and OnBody fill response_, and Finish turns the
 * outcome into a result. Finish may instead prepare a redirect hop and return nullopt, in which
 * case the handle has to be run again and Finish called again. The handle keeps pointers to this
 * object, its error buffer, its body and its header list, so the object must stay at one address
 * until the transfer is over.
 */
#include "engine/net/CurlTransfer.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/net/RedirectPolicy.h"

namespace engine {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: tolower is undefined for negative values, which plain
  // char can give for non-ASCII bytes.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

namespace net_detail {

void EnsureCurlInitialised() {
  static std::once_flag once;
  // Global set-up has to come before the first handle, and call_once makes other threads wait
  // until it has finished.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlTransfer::CurlTransfer(HttpRequestSpec spec) : spec_(std::move(spec)) {
  const std::string scheme = lower(spec_.url.substr(0, 8));
  if (!startsWith(scheme, "http://") && !startsWith(scheme, "https://")) {
    refused_ = FailedResponse(WebResult::ConnectionError,
                              fmt::format("Unsupported URL (only http and https): {0}", spec_.url));
    return;
  }
  EnsureCurlInitialised();
  easy_ = curl_easy_init();
  if (!easy_) {
    refused_ = FailedResponse(WebResult::ConnectionError, "Cannot create the request");
    return;
  }
  // curl reads a time-out of 0 as no limit, so zero and negative values take the default instead.
  if (spec_.timeout <= std::chrono::milliseconds::zero()) spec_.timeout = kDefaultHttpTimeout;
  static const std::string userAgent = Application::productName() + "/" + Application::version();

  curl_easy_setopt(easy_, CURLOPT_URL, spec_.url.c_str());
  // Lets code that holds only the easy handle get back to this object.
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  // Keeps curl from using signals for its time-outs, which would be unsuitable in a program with
  // several threads.
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed by Finish, hop by hop, under RedirectRefusal's rules.
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
  // Fixed once for the whole request, so redirect hops share a single time budget.
  deadline_ = std::chrono::steady_clock::now() + spec_.timeout;
  curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(spec_.timeout.count()));
  // Stops a response whose declared length is over the cap; OnBody catches those that declare
  // none.
  curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(spec_.maxResponseBytes));
  curl_easy_setopt(easy_, CURLOPT_USERAGENT, userAgent.c_str());
  // An empty proxy switches off the environment's proxy variables too, so loopback stays loopback.
  curl_easy_setopt(easy_, CURLOPT_PROXY, spec_.proxy.c_str());
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  if (spec_.rangeStart >= 0) {
    // A start of 500 gives "500-", from byte 500 to the end. Zero also sends a range; a negative
    // start sends none.
    const std::string range = fmt::format("{0}-", spec_.rangeStart);
    curl_easy_setopt(easy_, CURLOPT_RANGE, range.c_str());  // curl copies option strings
  }

  const std::string method = lower(spec_.method);
  const auto sendBody = [this] {
    // curl does not copy the data set by POSTFIELDS, so spec_.body must not change while the
    // handle is in use. The explicit size lets the body contain zero bytes.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(spec_.body.size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, spec_.body.data());
  };
  if (method == "get") {
    curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
  } else if (method == "post") {
    curl_easy_setopt(easy_, CURLOPT_POST, 1L);
    sendBody();
  } else if (method == "head") {
    // Makes the request a HEAD and tells curl not to wait for a body.
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  } else {
    // The method goes out in the caller's own spelling; the lower-case copy is only for the
    // comparisons above.
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, spec_.method.c_str());
    if (!spec_.body.empty()) sendBody();
  }

  // No "Expect: 100-continue" round trip before large bodies.
  headerList_ = curl_slist_append(headerList_, "Expect:");
  // An empty value removes the form content type curl would otherwise give a body.
  headerList_ = curl_slist_append(headerList_, ("Content-Type: " + spec_.contentType).c_str());
  for (const auto& [name, value] : spec_.headers)
    headerList_ = curl_slist_append(headerList_, (name + ": " + value).c_str());
  // curl keeps the pointer and does not copy the list, so it is freed only in the destructor.
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
}

CurlTransfer::~CurlTransfer() {
  // The handle goes before the list it refers to. Freeing a null list does nothing, which covers a
  // refused request.
  if (easy_) curl_easy_cleanup(easy_);
  curl_slist_free_all(headerList_);
}

std::size_t CurlTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto& t = *static_cast<CurlTransfer*>(self);
  const std::size_t n = size * count;
  // Tested before appending, so the body never grows past the cap. With a cap of 10 and 8 bytes
  // held, a chunk of 2 fits and a chunk of 3 ends the transfer.
  if (t.response_.body.size() + n > t.spec_.maxResponseBytes) {
    t.overCap_ = true;
    return 0;  // curl ends the transfer with a write error
  }
  t.response_.body.append(data, n);
  return n;
}

std::size_t CurlTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto& t = *static_cast<CurlTransfer*>(self);
  const std::size_t n = size * count;
  const std::string_view line(data, n);
  if (startsWith(line, "HTTP/")) {
    t.response_.headers.clear();  // a new answer: after a redirect or an interim 1xx
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    t.response_.headers.emplace_back(lower(trim(line.substr(0, colon))),
                                     std::string(trim(line.substr(colon + 1))));
  }
  // Any other count would make curl abort the transfer, so lines without a colon, such as the
  // blank last one, are accepted too.
  return n;
}

std::optional<HttpResponseData> CurlTransfer::Finish(CURLcode code) {
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  char* location = nullptr;
  // Only a redirect that names a target is handled here. A 304 without a Location falls through
  // and is reported as Success.
  if (code == CURLE_OK && status >= 300 && status < 400 &&
      curl_easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
    const std::string target = location;  // curl's own copy goes with the next transfer
    char* from = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &from);
    auto refusal = RedirectRefusal(spec_.method, from ? from : spec_.url, target, status);
    // The count rises only for hops the policy allows; kMaxRedirects of them are followed and the
    // next one is refused.
    if (!refusal && ++redirects_ > kMaxRedirects)
      refusal = fmt::format("More than {0} redirects", kMaxRedirects);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    // The cast drops fractions, so under one millisecond left counts as 0. It must end here, since
    // curl would take 0 as no time-out at all.
    if (!refusal && left.count() <= 0) {
      HttpResponseData r = FailedResponse(WebResult::Timeout, "Request timeout");
      r.statusCode = status;
      return r;
    }
    if (refusal) {
      HttpResponseData r = FailedResponse(WebResult::ConnectionError, std::move(*refusal));
      r.statusCode = status;
      r.headers = std::move(response_.headers);
      return r;
    }
    // The next hop on the same handle: same method, body and headers, what is left of the time-out.
    curl_easy_setopt(easy_, CURLOPT_URL, target.c_str());
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    // Drops the redirect's own headers and body, so the next hop starts empty and has the full
    // size cap to itself.
    response_ = HttpResponseData();
    overCap_ = false;
    errorBuffer_[0] = '\0';
    return std::nullopt;
  }

  HttpResponseData r = std::move(response_);
  r.statusCode = status;
  // Stays negative when the server declared no length, and contentLength then keeps its default.
  curl_off_t length = -1;
  if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
    r.contentLength = length;

  if (code == CURLE_OK) {
    // An error status still counts as a finished transfer, so its body and headers are kept for
    // the caller.
    r.result = r.statusCode >= 400 ? WebResult::ProtocolError : WebResult::Success;
    if (r.result == WebResult::ProtocolError) r.error = fmt::format("HTTP {0}", r.statusCode);
    return r;
  }
  // A failed transfer hands back no partial body: nobody should parse half an answer.
  r.body.clear();
  if (code == CURLE_OPERATION_TIMEDOUT) {
    r.result = WebResult::Timeout;
    r.error = "Request timeout";
  } else if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && overCap_)) {
    // Reached when curl saw too large a size itself, or when OnBody stopped the transfer; overCap_
    // tells that apart from other write errors.
    r.result = WebResult::TooLarge;
    r.error = fmt::format("Response larger than the cap of {0} bytes", spec_.maxResponseBytes);
  } else {
    r.result = WebResult::ConnectionError;
    // The buffer holds the more specific text when curl wrote one; otherwise the general text for
    // the code is used.
    r.error = errorBuffer_[0] ? std::string(errorBuffer_) : std::string(curl_easy_strerror(code));
  }
  return r;
}

}  // namespace net_detail
}  // namespace engine
