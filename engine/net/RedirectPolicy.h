#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxRedirects = 8;

// Which redirects a request follows, whatever transport sends it. A redirect that turns a POST into a GET
// would drop the body and let the target's answer pass for the POST's, so a request with a body follows only
// 307 and 308 (which keep method and body), and only within its own origin (scheme, host and port). GET and
// HEAD follow 301, 302, 303, 307 and 308 anywhere. Nothing goes from https down to http, and only http and
// https targets are followed.
//
// Returns why the redirect from `from` to `to` (absolute URLs) with `status` is refused, or nothing when it
// may be followed.
std::optional<std::string> RedirectRefusal(std::string_view method, std::string_view from,
                                           std::string_view to, long status);

}  // namespace engine
