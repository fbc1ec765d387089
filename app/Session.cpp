/*
 * Sets up a run in a fixed order, tells the frame loop when to stop, and reports the figures at
 * the end. The constructor prepares paths, hooks, scene and bots; the caller then steps the engine
 * and asks Finished between steps. SummaryJson reads live game objects, so it must be called
 * before the session is destroyed.
 */
#include "app/Session.h"

#include <nlohmann/json.hpp>

#include "app/BoardBot.h"
#include "app/HostStartup.h"
#include "app/QuitSignals.h"
#include "app/SdkWiring.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StartupHooks.h"
#include "game/board/BallManager.h"
#include "game/board/GameController.h"
#include "game/scene/MainScene.h"
#include "game/screens/PanelKit.h"

namespace app {
namespace {

engine::EngineOptions engineOptions(const Options& o, std::unique_ptr<engine::Clock> clock) {
  engine::EngineOptions e;
  e.clock = std::move(clock);
  e.seed = o.seed;
  return e;
}

}  // namespace

Session::Session(const Options& options, std::unique_ptr<engine::Clock> clock)
    : options_(options), engine_(engineOptions(options, std::move(clock))) {
  // Path and language are set before the hooks and the scene run, so that whatever reads them
  // there gets this run's values.
  engine::Application::SetPersistentDataPath(options.dataDir);
  if (options.lang) engine::Application::SetSystemLanguage(SystemLanguageFor(*options.lang));
  MainScene::Register(engine_);
  WireSdk(engine_);
  engine::StartupHooks::Run(engine::StartupPhase::BeforeSceneLoad);
  engine_.LoadScene(MainScene::kName);
  engine::StartupHooks::Run(engine::StartupPhase::AfterSceneLoad);
  // Has to follow both hook phases, or their settings would replace those from the command line.
  AfterStartupHooks(options);
  if (options.host.sdkHost) StartSdkHost(options.host, options.bot, !options.headless, options.seed);
  if (options.bot) {
    engine::GameObject& bot = engine::GameObject::Create("BoardBot");
    // Keeps the bot alive across later scene loads.
    engine::DontDestroyOnLoad(bot);
    bot.AddComponent<BoardBot>(options.seed);
  }
}

// A clean quit keeps the board as it stands, balls in flight included.
Session::~Session() {
  // The engine is a member, so it is destroyed only after this body has run.
  if (GameController::IsInstantiated()) GameController::Instance()->saveBoard();
}

bool Session::Finished() const {
  // A caught signal becomes an ordinary quit request here. The second condition keeps repeated
  // calls from logging it again once the quit is requested.
  if (const char* signal = CaughtQuitSignal(); signal && !engine::Application::quitRequested()) {
    engine::Debug::Log(fmt::format("Quitting on {0}", signal));
    engine::Application::Quit();
  }
  if (engine::Application::quitRequested()) return true;
  // Summed frame times can land just under the limit: 60 steps of 1/60 s may give 0.9999999999
  // instead of 1. The tolerance avoids an extra frame. Without a time limit this is false.
  return options_.seconds && engine_.time().time >= *options_.seconds - 1e-9;
}

std::string Session::SummaryJson() const {
  nlohmann::json summary;
  summary["seconds"] = engine_.time().time;
  summary["frames"] = engine_.time().frameCount;
  // The board's figures; a run without a game controller reports zeros.
  const GameController* game = GameController::TryInstance();
  summary["merges"] = game ? game->merges : 0;
  summary["score"] = game ? game->currScore : 0;
  summary["bestScore"] = game ? game->bestScore : 0;
  summary["level"] = game ? game->level : 0;
  summary["gold"] = game ? game->goldNum : 0;
  summary["balls"] = BallManager::IsInstantiated() ? BallManager::Instance()->liveCount() : 0;
  summary["coins"] = game ? game->coinsPaid : 0;
  summary["propsUsed"] = game ? game->propsUsed : 0;
  summary["panelsOpened"] = PanelKit::OpenedCount();
  summary["levelUps"] = game ? game->levelUps : 0;
  // dump() without an indent keeps the object on one line.
  return summary.dump();
}

}  // namespace app
