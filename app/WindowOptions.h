#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The flags of a run in a window: its size, and a screenshot run that steps a fixed number of frames of
// 1/60 s of game time (the same frames at any drawing speed), writes the last one as a PNG and quits.
struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::optional<std::filesystem::path> screenshot;
  int frames = 120;
};

struct WindowFlagResult {
  bool handled = false;  // the flag is one of the window's
  std::string error;     // one line naming the flag, when its value is bad
};

// Parses args[i] when it is a window flag, taking its value (i moves past it).
WindowFlagResult ParseWindowFlag(const std::vector<std::string>& args, std::size_t& i, WindowOptions& window);

}  // namespace app
