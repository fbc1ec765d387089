#pragma once
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace testing_support {

// A fresh data directory under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A headless engine on a manual clock, with the persistent data directory pointed at a fresh folder.
class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture();
  ~EngineFixture() override;

  void StepFrames(int frames, double dt = 1.0 / 60.0) { engine_->StepFrames(frames, dt); }
  void StepSeconds(double seconds, double dt = 1.0 / 60.0) { engine_->StepSeconds(seconds, dt); }
  engine::Engine& engine() { return *engine_; }
  const std::filesystem::path& dataDir() const { return dataDir_.path(); }

 private:
  TempDir dataDir_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
