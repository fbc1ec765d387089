/*
 * Writes a shell script that appends its first argument to a file, one per line, and reads that
 * file back as a list.
 */
#include "tests/sdk/platform/RecordingBrowser.h"

#include <filesystem>
#include <fstream>

namespace platform_testing {

RecordingBrowser::RecordingBrowser() {
  {
    // The inner scope closes the stream, so the script is complete before it is made executable.
    std::ofstream script(script_);
    script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir_.path() / "opened").string() << "'\n";
  }
  std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
}

std::vector<std::string> RecordingBrowser::Opened(engine::DesktopBridge& bridge) const {
  bridge.WaitForLaunches();
  std::vector<std::string> lines;
  std::ifstream in(dir_.path() / "opened");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace platform_testing
