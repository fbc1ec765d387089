// One analytics event through DataTrackingManager.trackEvent and every registered tracker, the own report
// tracker's write to its queue file included, against opening, appending and closing the same scrambled
// Base64 record line, measured in the same run. The log is at errors only, as in a release build.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench/Figure.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StartupHooks.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/config/records/JsonTextUtil.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/VexoDataTracker.h"

namespace {

constexpr int kEventsPerBatch =
    2000;  // the queue file is sent off after each timed batch, outside the timing

std::filesystem::path FreshDirectory() {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / fmt::format("ballmerge-bench-{:08x}", rd());
  std::filesystem::create_directories(dir);
  return dir;
}

VexoGames::Utils::StringMap TypicalParameters() {
  VexoGames::Utils::StringMap parameters;
  parameters["level"] = "12";
  parameters["score"] = "4096";
  parameters["position"] = "main";
  parameters["goal"] = "2048";
  return parameters;
}

// The tracking layer as the start-up hooks leave it, with a remote configuration that samples this device in.
struct Tracking {
  std::filesystem::path dir = FreshDirectory();
  std::unique_ptr<engine::Engine> engine;

  Tracking() {
    engine::Debug::SetLevel(engine::LogLevel::Error);
    engine::Application::SetPersistentDataPath(dir);
    engine = std::make_unique<engine::Engine>();
    auto config = std::make_shared<VexoGames::Config::DefaultGameConfig>();
    config->openDataTracker = true;
    VexoGames::Config::GameConfigHelper::SetGameConfig(config);
    VexoDataTracker::SetRandomSource([] { return 0.0; });
    // Every start-up hook of the layer, as app/ runs them: the manager, each tracker, the error reporter.
    VexoGames::Tracking::RegisterStartupHooks();
    engine::StartupHooks::Run(engine::StartupPhase::BeforeSceneLoad);
    engine::StartupHooks::Run(engine::StartupPhase::AfterSceneLoad);
    engine->Step(1.0 / 60.0);  // sampling, and the manager's Start
  }
  ~Tracking() {
    engine.reset();
    std::filesystem::remove_all(dir);
  }
};

// A batch of n events into a fresh queue file (n stays below the queue's own send threshold), which is then
// sent off as a batch the server accepted, outside the timing.
double TrackEvents(int n) {
  auto& manager = *VexoGames::Tracking::DataTrackingManager::Instance();
  auto& queue = *VexoDataTracker::Queue();
  const auto start = bench::Clock::now();
  for (int i = 0; i < n; ++i) {
    auto parameters = TypicalParameters();
    manager.trackEvent("Level_Finish", &parameters, nullptr);
  }
  const double seconds = bench::SecondsSince(start);
  // Batches are bounded, so the whole queue leaves in several.
  while (queue.TakeBatch() && queue.Accepted()) {
  }
  VexoDataTracker::curSize = 0;
  return seconds;
}

double AppendRecordLines(const std::filesystem::path& dir, int n) {
  const std::string path = (dir / "eventBatch.json").string();
  const std::string record =
      R"({"eventName":"Level_Finish","clientTime":1766000000000,"extendParams":{"level":"12","score":"4096",)"
      R"("position":"main","goal":"2048"}})";
  const std::string line = JsonTextUtil::EncryptNew(record, JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY) + "\n\n";
  const auto start = bench::Clock::now();
  for (int i = 0; i < n; ++i) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
    ::close(fd);
  }
  const double seconds = bench::SecondsSince(start);
  std::filesystem::remove(path);
  return seconds;
}

}  // namespace

int main() {
  Tracking tracking;
  const auto baselineDir = FreshDirectory();
  const int rc = bench::RunAlternating(
      {"one event", "trackEvent through every tracker", "open-append-close of its record line", "1.5",
       "trackEvent through every tracker vs open-append-close of its record line"},
      [](int n) { return TrackEvents(std::min(n, kEventsPerBatch)); },
      [&](int n) { return AppendRecordLines(baselineDir, std::min(n, kEventsPerBatch)); });
  std::filesystem::remove_all(baselineDir);
  return rc;
}
