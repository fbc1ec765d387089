#pragma once
#include <string>
#include <vector>

#include "engine/native/DesktopBridge.h"
#include "tests/support/EngineFixture.h"

namespace platform_testing {

// A "browser" for the desktop bridge: a script that writes down each address it is given, so that no real
// browser starts.
class RecordingBrowser {
 public:
  RecordingBrowser();
  std::string path() const { return script_.string(); }
  // The addresses opened so far, once the bridge's launches have ended.
  std::vector<std::string> Opened(engine::DesktopBridge& bridge) const;

 private:
  testing_support::TempDir dir_;
  std::filesystem::path script_ = dir_.path() / "browser";
};

}  // namespace platform_testing
