/*
 * Gives engine tests a private data folder and an engine of their own. The folder exists before
 * the engine is built and goes after it.
 */
#include "tests/support/EngineFixture.h"

#include <random>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/input/Input.h"

namespace testing_support {

TempDir::TempDir() {
  std::random_device rd;
  // Two 32-bit draws in hex, sixteen digits, keep test processes running at once out of each
  // other's folders.
  path_ = std::filesystem::temp_directory_path() / fmt::format("ballmerge-test-{:08x}{:08x}", rd(), rd());
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure instead of throwing, which in a destructor
  // would end the process.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

EngineFixture::EngineFixture() {
  engine::Application::SetPersistentDataPath(dataDir_.path());
  // A quit flag left by an earlier test is cleared before the new engine exists.
  engine::Application::ResetQuitForTests();
  engine_ = std::make_unique<engine::Engine>();
}

EngineFixture::~EngineFixture() {
  // Explicit, so that the input state is reset after the engine is gone and not while it still
  // runs.
  engine_.reset();
  engine::Input::Reset();
}

}  // namespace testing_support
