// One analytics event through DataTrackingManager.trackEvent and every registered tracker, the own report
// tracker's write to its queue file included, against opening, appending and closing the same scrambled
// Base64 record line, measured in the same run. The log is at errors only, as in a release build.
#include <fcntl.h>
#include <unistd.h>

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

constexpr int kEventsPerFile = 2000;  // the queue file is sent off this often, outside the timing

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
// The hooks run once per process, so every run of the benchmark shares one.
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

Tracking& SharedTracking() {
  static Tracking tracking;
  return tracking;
}

void BM_TrackEvent(benchmark::State& state) {
  SharedTracking();
  auto& manager = *VexoGames::Tracking::DataTrackingManager::Instance();
  auto& queue = *VexoDataTracker::Queue();
  int written = 0;
  for (auto _ : state) {
    auto parameters = TypicalParameters();
    manager.trackEvent("Level_Finish", &parameters, nullptr);
    if (++written == kEventsPerFile) {
      state.PauseTiming();
      // As a batch the server accepted: the queue is moved aside and deleted.
      queue.TakeBatch();
      queue.Accepted();
      VexoDataTracker::curSize = 0;
      written = 0;
      state.ResumeTiming();
    }
  }
}

void BM_AppendRecordLine(benchmark::State& state) {
  const auto dir = FreshDirectory();
  const std::string path = (dir / "eventBatch.json").string();
  const std::string record =
      R"({"eventName":"Level_Finish","clientTime":1766000000000,"extendParams":{"level":"12","score":"4096",)"
      R"("position":"main","goal":"2048"}})";
  const std::string line = JsonTextUtil::EncryptNew(record, JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY) + "\n\n";
  int written = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
    ::close(fd);
    if (++written == kEventsPerFile) {
      state.PauseTiming();
      std::filesystem::remove(path);
      written = 0;
      state.ResumeTiming();
    }
  }
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_TrackEvent)->Repetitions(9)->MinTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendRecordLine)->Repetitions(9)->MinTime(0.2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBestOfNine(
      argc, argv,
      {"one event", "BM_TrackEvent", "trackEvent through every tracker", "BM_AppendRecordLine",
       "open-append-close of its record line", "2",
       "trackEvent through every tracker vs open-append-close of its record line (best of 9)"});
}
