#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// How a web request ended.
enum class WebResult {
  InProgress,
  Success,          // an answer with a status below 400
  ConnectionError,  // no usable answer: refused, dropped, bad URL or scheme, aborted
  ProtocolError,    // an answer with status 400 or more; its body is still in the text
  Timeout,          // the time-out passed before the answer was complete
  TooLarge,         // the answer went over the size cap
};

const char* ToString(WebResult result);

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::chrono::milliseconds kDefaultHttpTimeout{30'000};
inline constexpr std::size_t kDefaultMaxResponseBytes = 4u << 20;

// One request as the transport sends it. GET, POST and HEAD are matched ignoring case; any other method is
// sent as written. Only http and https URLs are accepted, TLS peers and host names are verified, no proxy is
// used unless one is given, and redirects are followed only as RedirectPolicy.h allows: one that is not
// ends the request as a ConnectionError carrying the redirect's status.
struct HttpRequestSpec {
  std::string method = "GET";
  std::string url;
  std::string body;         // sent for POST (and for other methods when not empty)
  std::string contentType;  // empty: no Content-Type header at all (not even a transport's default)
  HttpHeaders headers;
  std::chrono::milliseconds timeout = kDefaultHttpTimeout;  // whole request; 0 or less means the default
  std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
  std::string proxy;          // "host:port"; empty means none
  long long rangeStart = -1;  // asks for the bytes from here on; -1 means the whole answer
};

struct HttpResponseData {
  WebResult result = WebResult::InProgress;
  long statusCode = 0;  // 0 when no answer came
  std::string body;
  std::string error;    // empty on success
  HttpHeaders headers;  // names in lower case, of the last answer when redirected
  std::optional<long long> contentLength;

  // The value of a response header, matched ignoring case.
  std::optional<std::string> Header(std::string_view name) const;
};

namespace net_detail {
HttpResponseData FailedResponse(WebResult result, std::string error);
// Only http and https addresses are sent, whatever the transport.
bool IsHttpUrl(std::string_view url);
inline constexpr const char* kAbortedText = "Request aborted";
}  // namespace net_detail

}  // namespace engine
