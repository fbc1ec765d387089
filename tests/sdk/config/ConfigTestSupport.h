/*
 * Helpers that let a test observe log output and swap the folder shipped resources are read from.
 * LogCapture subscribes to the engine's log event and keeps each line for later counting, while
 * ScopedAssets redirects the assets directory to a temporary folder and puts the old one back when
 * it goes out of scope.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"

namespace sdk_config_testing {

// Every log line raised while it lives.
class LogCapture {
 public:
  struct Line {
    std::string message;
    engine::LogType type;
  };
  LogCapture() {
    listening_ = engine::Debug::logMessageReceived().Subscribe(
        [this](const std::string& message, const std::string&, engine::LogType type) {
          lines.push_back({message, type});
        });
  }
  // The handler captures this, so lines must stay in the object that subscribed.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The needle is matched as a substring, so an empty one matches every line. Without a type, all
  // severities count.
  int Count(const std::string& needle, std::optional<engine::LogType> type = std::nullopt) const {
    int n = 0;
    for (const auto& line : lines)
      if (line.message.find(needle) != std::string::npos && (!type || line.type == *type)) ++n;
    return n;
  }
  bool Has(const std::string& needle, std::optional<engine::LogType> type = std::nullopt) const {
    return Count(needle, type) > 0;
  }

  std::vector<Line> lines;

 private:
  engine::Subscription listening_;
};

// Points the shipped resources at a fresh folder for the test, and back again afterwards.
class ScopedAssets {
 public:
  ScopedAssets() : previous_(engine::Resources::AssetsDirectory()) {
    engine::Resources::SetAssetsDirectory(dir_.path());
  }
  ~ScopedAssets() { engine::Resources::SetAssetsDirectory(previous_); }
  ScopedAssets(const ScopedAssets&) = delete;
  ScopedAssets& operator=(const ScopedAssets&) = delete;

  // Writes assets/<relative> (parent folders made as needed).
  void Write(const std::string& relative, const std::string& text) const {
    const auto file = dir_.path() / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before Write
    // returns.
    std::ofstream(file, std::ios::binary) << text;
  }
  void Remove(const std::string& relative) const { std::filesystem::remove(dir_.path() / relative); }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  // The destructor body restores this path before dir_ is destroyed, so resources never point at a
  // removed folder.
  std::filesystem::path previous_;
  testing_support::TempDir dir_;
};

}  // namespace sdk_config_testing
