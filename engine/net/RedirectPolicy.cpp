/*
 * Decides whether a redirect may be followed and, if not, words the reason. RedirectRefusal
 * reduces both URLs to an Origin, then tests the status, the schemes, the method and finally the
 * origins; the first test that settles the matter gives the answer.
 */
#include "engine/net/RedirectPolicy.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace engine {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for most negative values, so each character is passed as unsigned
  // char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

struct Origin {
  std::string scheme;  // lower case
  std::string host;    // lower case, brackets of an IPv6 address kept
  std::string port;    // the scheme's default when the URL names none
};

std::optional<Origin> OriginOf(std::string_view url) {
  const auto colon = url.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  Origin origin;
  origin.scheme = Lower(url.substr(0, colon));
  if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;
  std::string_view authority = url.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // User details are not part of an origin: me@Host:8443 becomes Host:8443, which gives the host
  // "host" and the port 8443.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  // The port follows the last colon, unless that colon is inside an IPv6 address's brackets.
  const auto portColon = authority.rfind(':');
  // In "[a::b]:81" the last colon lies after the bracket, so 81 is the port; in "[a::b]" it lies
  // before the bracket, so the whole text is the host.
  const auto bracket = authority.rfind(']');
  if (portColon != std::string_view::npos && (bracket == std::string_view::npos || portColon > bracket)) {
    origin.port = std::string(authority.substr(portColon + 1));
    authority = authority.substr(0, portColon);
  }
  // With the default filled in, an https URL without a port, or with a bare colon, matches one
  // that names 443.
  if (origin.port.empty()) origin.port = origin.scheme == "https" ? "443" : "80";
  origin.host = Lower(authority);
  if (origin.host.empty()) return std::nullopt;
  return origin;
}

bool KeepsMethod(long status) {
  return status == 307 || status == 308;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || KeepsMethod(status);
}

}  // namespace

std::optional<std::string> RedirectRefusal(std::string_view method, std::string_view from,
                                           std::string_view to, long status) {
  const auto why = [&](std::string_view reason) {
    return fmt::format("Redirect not followed (HTTP {0} to {1}): {2}", status, to, reason);
  };
  if (!IsRedirect(status)) return why("not a redirect status");
  const auto source = OriginOf(from);
  const auto target = OriginOf(to);
  if (!target) return why("only http and https addresses are followed");
  if (source && source->scheme == "https" && target->scheme == "http") return why("https never goes to http");
  const std::string verb = Lower(method);
  if (verb == "get" || verb == "head") return std::nullopt;
  if (!KeepsMethod(status)) return why("it would turn the request into a GET without its body");
  // A source that could not be parsed counts as a different origin, so the body is not sent on.
  if (!source || source->scheme != target->scheme || source->host != target->host ||
      source->port != target->port)
    return why("a request with a body is only redirected within its own origin");
  return std::nullopt;
}

}  // namespace engine
