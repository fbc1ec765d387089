#pragma once
// <charconv> with the floating-point from_chars, which the page's C++ library (libc++ 13) lacks: there it is
// strtod on a bounded copy, which reads the same "C" locale numbers.
#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#include <cerrno>
#include <cstdlib>
#include <string>

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  const std::string copy(first, last);
  if (copy.empty() || copy[0] == ' ' || copy[0] == '+' || (copy[0] >= '\t' && copy[0] <= '\r'))
    return {first, errc::invalid_argument};  // from_chars takes no leading space or plus sign
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(copy.c_str(), &end);
  if (end == copy.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - copy.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc{}};
}
}  // namespace std
#endif
