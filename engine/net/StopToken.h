#pragma once
// std::stop_token where the C++ library has it. The page's library (libc++ 13) has none, and the page has no
// threads to stop: there a token that never stops stands in.
#if __has_include(<stop_token>)
#include <stop_token>
#else
namespace std {
class stop_token {
 public:
  bool stop_requested() const noexcept { return false; }
  bool stop_possible() const noexcept { return false; }
};
class stop_source {
 public:
  stop_token get_token() const noexcept { return {}; }
  bool request_stop() noexcept { return false; }
};
}  // namespace std
#endif
