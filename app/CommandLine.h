#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/HostOptions.h"
#include "app/WindowOptions.h"
#include "engine/core/Log.h"

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  bool bot = false;               // launch the ball in hand whenever one is ready, at a random board angle
  std::optional<double> seconds;  // quit after this much game time
  std::filesystem::path dataDir;
  std::uint64_t seed = 1;
  engine::LogLevel logLevel = engine::LogLevel::Info;
  WindowOptions window;             // --size, --screenshot and --frames
  bool logLevelGiven = false;       // --log-level was given: it wins over the application configuration's
  std::optional<std::string> lang;  // "cn" or "en": --lang, in place of the system's language
  HostOptions host;                 // --sdk-host and its servers
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // one line naming the flag, when options is absent
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();
// The system language a --lang value stands for ("Chinese" for "cn", "English" for "en").
std::string SystemLanguageFor(const std::string& lang);

}  // namespace app
