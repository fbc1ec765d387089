/*
 * Holds the small helpers both transports share: result names, header lookup, failed answers and
 * the URL scheme check.
 */
#include "engine/net/HttpTypes.h"

#include <algorithm>
#include <cctype>

namespace engine {

const char* ToString(WebResult result) {
  switch (result) {
    case WebResult::InProgress:
      return "InProgress";
    case WebResult::Success:
      return "Success";
    case WebResult::ConnectionError:
      return "ConnectionError";
    case WebResult::ProtocolError:
      return "ProtocolError";
    case WebResult::Timeout:
      return "Timeout";
    case WebResult::TooLarge:
      return "TooLarge";
  }
  // Reached only by a value outside the enum, as the switch names each member.
  return "?";
}

std::optional<std::string> HttpResponseData::Header(std::string_view name) const {
  std::string wanted(name);
  std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  // Stored names must already be in lower case; the first of several equal headers is returned.
  for (const auto& [key, value] : headers)
    if (key == wanted) return value;
  return std::nullopt;
}

namespace net_detail {

HttpResponseData FailedResponse(WebResult result, std::string error) {
  HttpResponseData response;
  response.result = result;
  response.error = std::move(error);
  return response;
}

bool IsHttpUrl(std::string_view url) {
  std::string scheme(url.substr(0, 8));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return scheme.starts_with("http://") || scheme.starts_with("https://");
}

}  // namespace net_detail
}  // namespace engine
