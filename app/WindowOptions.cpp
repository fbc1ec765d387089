/*
 * Reads the window flags one at a time, changing WindowOptions only after a value has passed its
 * checks.
 */
#include "app/WindowOptions.h"

#include "engine/core/CharConv.h"

#include <fmt/format.h>

namespace app {
namespace {

// The whole text must be a number: "12px" stops before the end and empty text sets ec, so both
// fail.
bool parseInt(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

WindowFlagResult ParseWindowFlag(const std::vector<std::string>& args, std::size_t& i,
                                 WindowOptions& window) {
  const std::string& flag = args[i];
  // A missing value becomes an empty string and leaves i in place; each flag's own check then
  // reports it.
  auto value = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
  if (flag == "--size") {
    const std::string v = value();
    const std::size_t x = v.find('x');
    int w = 0, h = 0;
    // "1280x720" splits at index 4 into 1280 and 720. In "1280x720x2" the second part is "720x2",
    // which parseInt refuses.
    if (x == std::string::npos || !parseInt(std::string_view(v).substr(0, x), w) ||
        !parseInt(std::string_view(v).substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
      return {true, fmt::format("--size needs WIDTHxHEIGHT in pixels, 64 to 8192 each, got '{0}'", v)};
    window.width = w;
    window.height = h;
    return {true, {}};
  }
  if (flag == "--screenshot") {
    const std::string v = value();
    if (v.empty()) return {true, "--screenshot needs a file to write"};
    window.screenshot = v;
    return {true, {}};
  }
  if (flag == "--frames") {
    const std::string v = value();
    int frames = 0;
    if (!parseInt(v, frames) || frames < 1)
      return {true, fmt::format("--frames needs a number of frames >= 1, got '{0}'", v)};
    window.frames = frames;
    return {true, {}};
  }
  // The default result is unhandled, leaving the flag to the caller.
  return {};
}

}  // namespace app
