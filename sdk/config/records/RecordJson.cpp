/*
 * Implements the strict readers for basic JSON values and the error text they share. Each Read
 * checks the JSON type before assigning, so a mismatch throws and leaves the target unchanged. The
 * error starts without a path; ReadField and the list reader catch it and prepend their key or
 * index with JoinPath on the way out.
 */
#include "sdk/config/records/RecordJson.h"

#include <cmath>
#include <limits>

namespace VexoGames::Config::record_json {
namespace {

// Integer fields take integral numbers only; 3.0 is accepted (as JSON writers may emit it), 3.5 is not.
template <class I>
void readInteger(const Json& value, I& out, const char* expected) {
  // nlohmann reports unsigned numbers as integers too, so they are excluded here and compared as
  // unsigned below. Range checks precede the narrowing: 2147483648 for an int is rejected, not
  // wrapped.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max()) Mismatch(value, expected);
    out = static_cast<I>(v);
    return;
  }
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) Mismatch(value, expected);
    out = static_cast<I>(v);
    return;
  }
  if (value.is_number_float()) {
    const double v = value.get<double>();
    if (std::isfinite(v) && std::trunc(v) == v && v >= static_cast<double>(std::numeric_limits<I>::min()) &&
        v <= static_cast<double>(std::numeric_limits<I>::max())) {
      out = static_cast<I>(v);
      return;
    }
  }
  Mismatch(value, expected);
}

}  // namespace

void Mismatch(const Json& value, const char* expected) {
  std::string found = value.type_name();
  // Arrays and objects are named by type only, which keeps their whole content out of the message.
  if (value.is_primitive()) {
    std::string shown = value.dump();
    // A longer value keeps 37 characters plus three dots, 40 in total.
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    found += " " + shown;
  }
  throw RecordError("", std::string("expected ") + expected + ", found " + found);
}

// Joining "items" with "[2].name" gives "items[2].name", and "a" with "b" gives "a.b".
std::string JoinPath(std::string_view outer, std::string_view inner) {
  std::string path(outer);
  if (inner.empty()) return path;
  if (inner.front() != '[') path += '.';
  path += inner;
  return path;
}

void Read(const Json& value, bool& out) {
  if (!value.is_boolean()) Mismatch(value, "a boolean");
  out = value.get<bool>();
}

void Read(const Json& value, int& out) {
  readInteger(value, out, "a 32-bit integer");
}

void Read(const Json& value, long long& out) {
  readInteger(value, out, "a 64-bit integer");
}

void Read(const Json& value, float& out) {
  if (!value.is_number()) Mismatch(value, "a number");
  out = value.get<float>();
}

void Read(const Json& value, double& out) {
  if (!value.is_number()) Mismatch(value, "a number");
  out = value.get<double>();
}

void Read(const Json& value, std::string& out) {
  if (!value.is_string()) Mismatch(value, "a string");
  out = value.get<std::string>();
}

}  // namespace VexoGames::Config::record_json
