#include "app/Session.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/StartupHooks.h"

namespace app {
namespace {

constexpr const char* kMainScene = "Main";

engine::EngineOptions engineOptions(const Options& o, std::unique_ptr<engine::Clock> clock) {
  engine::EngineOptions e;
  e.clock = std::move(clock);
  e.seed = o.seed;
  return e;
}

}  // namespace

Session::Session(const Options& options, std::unique_ptr<engine::Clock> clock)
    : options_(options), engine_(engineOptions(options, std::move(clock))) {
  engine::Application::SetPersistentDataPath(options.dataDir);
  engine_.RegisterScene(kMainScene, [] {});
  engine::StartupHooks::Run(engine::StartupPhase::BeforeSceneLoad);
  engine_.LoadScene(kMainScene);
  engine::StartupHooks::Run(engine::StartupPhase::AfterSceneLoad);
}

Session::~Session() = default;

bool Session::Finished() const {
  if (engine::Application::quitRequested()) return true;
  return options_.seconds && engine_.time().time >= *options_.seconds - 1e-9;
}

std::string Session::SummaryJson() const {
  nlohmann::json summary;
  summary["seconds"] = engine_.time().time;
  summary["frames"] = engine_.time().frameCount;
  return summary.dump();
}

}  // namespace app
