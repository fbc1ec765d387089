/*
 * Runs the remote configuration loader against a local HTTP server and checks which document wins,
 * which events fire, how failures are retried and what survives a restart. Init starts a load on a
 * component, and it moves forward only as the engine is stepped, so tests wait through StepUntil.
 * The server's answer is chosen per test and may change while a load is retrying. Each source uses
 * its own adLoadInterval values, so a single number tells where a configuration came from. Boot
 * and Shutdown imitate launches of the app: memory is cleared, while the data directory keeps the
 * chosen variant.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/net/NetModule.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/config/core/GameUtils.h"
#include "sdk/config/records/ConfigManager.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "tests/sdk/config/ConfigTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ProcessState.h"

namespace {

using VexoGames::Config::ConfigManager;
using VexoGames::Config::DefaultGameConfig;
using VexoGames::Config::GameConfigGroup;
using VexoGames::Config::GameConfigHelper;
using VexoGames::Utils::GameUtils;

// The remote variants carry the shipped copy's labels and other intervals: 11 and 22 are remote, 4 and 8
// shipped.
constexpr const char* kRemoteDocument = R"({"configs": [
    {"userLabel": "UserA", "labelRatio": 50, "adLoadInterval": 11},
    {"userLabel": "UserB", "labelRatio": 50, "adLoadInterval": 22}]})";

bool isRemote(int interval) {
  return interval == 11 || interval == 22;
}
// UserA has 4 in the shipped copy and 11 in the remote document, UserB has 8 and 22. The pairing
// lets a test see whether the label was kept when one source replaced the other.
bool isShipped(int interval) {
  return interval == 4 || interval == 8;
}

// It has no behaviour of its own and gives the loader a component to run its routines on.
class Host : public engine::Component {};

// A host's record type: the game's, plus what the host reads itself.
struct HostRecord : DefaultGameConfig {};
void from_json(const VexoGames::Config::Json& j, HostRecord& c) {
  // The cast selects the base record's reader. Without it the call would resolve to this same
  // function and recurse without end.
  from_json(j, static_cast<DefaultGameConfig&>(c));
}

// Fail500, Stall and Empty leave the loader without a document, while Garbage, WrongType and
// NoConfigs deliver one it cannot use. The loader reports the two groups differently.
enum class Answer { Good, Fail500, Stall, Garbage, Empty, WrongType, NoConfigs };

class ConfigLoaderTest : public ::testing::Test, private testing_support::FreshProcessState {
 protected:
  ConfigLoaderTest() {
    server.routes().Get("/config", [this](const httplib::Request& request, httplib::Response& response) {
      {
        // The lock covers just this append. A stalled handler sleeps for seconds, and holding the
        // lock meanwhile would block Targets().
        std::lock_guard lock(mutex);
        targets.push_back(request.target);
      }
      switch (answer.load()) {
        case Answer::Good:
          response.set_content(document, "application/json");
          break;
        case Answer::Fail500:
          response.status = 500;
          response.set_content("server error", "text/plain");
          break;
        case Answer::Stall:
          // Three seconds is well past the one-second request timeout set in Boot, so the loader
          // gives up first.
          server.Stall(std::chrono::seconds(3));
          response.set_content(document, "application/json");
          break;
        case Answer::Garbage:
          response.set_content("<html>502 Bad Gateway</html>", "text/html");
          break;
        case Answer::Empty:
          // Nothing is set, so the client receives a successful response with an empty body.
          break;
        case Answer::WrongType:
          response.set_content(R"({"configs": [{"userLabel": "UserA", "labelRatio": "half"}]})",
                               "application/json");
          break;
        case Answer::NoConfigs:
          // This is valid JSON of the right shape but with no variant to choose from.
          response.set_content(R"({"configs": []})", "application/json");
          break;
      }
    });
    server.Start();
    // The directory is set before Boot so that whatever the load stores ends up in this test's own
    // folder.
    engine::Application::SetPersistentDataPath(data.path());
    Boot(1);
  }

  ~ConfigLoaderTest() override { Shutdown(); }

  void Boot(std::uint64_t seed) {
    engine::EngineOptions options;
    options.seed = seed;
    engine_ = std::make_unique<engine::Engine>(std::move(options));
    // The draw of a variant uses this generator, so a given seed repeats the same choice when no
    // label is stored.
    engine::Random::InitState(seed);
    host = &engine::GameObject::Create("Host").AddComponent<Host>();
    manager = std::make_unique<ConfigManager<DefaultGameConfig>>();
    // A short timeout keeps the stalled case quick. It has to be set on each new manager.
    manager->SetRequestTimeout(1);
    loaded.clear();
    remote.clear();
    failures = 0;
    helperLoaded = helperRemote = 0;
    // Shutdown resets the helper, so its listeners are registered again on every boot.
    GameConfigHelper::SetonConfigLoadedEvent([this](const auto&) { ++helperLoaded; });
    GameConfigHelper::SetonRemoteConfigLoadedEvent([this](const auto&) { ++helperRemote; });
  }

  // The engine goes before the manager whose routines it runs.
  void Shutdown() {
    engine_.reset();
    manager.reset();
    // Closing the prefs makes the next boot read them again from the data directory, as a new
    // process would.
    engine::PlayerPrefs::Close();
    GameConfigHelper::ResetForTests();
  }

  void Restart(std::uint64_t seed) {
    // The data directory is left in place, so a label stored by one launch is found by the next.
    // Tests rely on this to tell a remembered variant from a fresh draw.
    Shutdown();
    Boot(seed);
  }

  void Init(const std::string& url, bool remoteListener = true) {
    manager->Init(
        *host, url, [this](const DefaultGameConfig& c) { loaded.push_back(c.adLoadInterval); },
        [this] { ++failures; }, nullptr,
        remoteListener ? std::function<void(const DefaultGameConfig&)>(
                             [this](const DefaultGameConfig& c) { remote.push_back(c.adLoadInterval); })
                       : nullptr);
  }
  // The loader replaces {0} with the app version and {1} with the current time in milliseconds.
  std::string Template() const { return server.url("/config?v={0}&t={1}"); }

  // Steps frames of 1/60 s of game time until `done`, letting the network move between frames; false when
  // the game time or a real-time guard runs out first.
  template <class Done>
  bool StepUntil(Done done, double gameSeconds = 20.0) {
    const auto realLimit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The default of 20 seconds of game time is 1200 frames. A frame adds about 16.7 ms of game
    // time for a wait of at most 2 ms, so long retry waits pass quickly in real time.
    for (int frame = 0; frame < static_cast<int>(gameSeconds * 60); ++frame) {
      if (done()) return true;
      engine_->Step(1.0 / 60.0);
      if (auto* net = engine_->GetModule<engine::NetModule>(); net && net->runningCount() > 0)
        net->WaitForActivity(std::chrono::milliseconds(2));
      if (std::chrono::steady_clock::now() > realLimit) break;
    }
    // The last step may have fulfilled the condition, so it is asked once more after the loop.
    return done();
  }

  std::vector<std::string> Targets() {
    // Handlers append from the server's threads, so the caller gets a copy made under the lock.
    std::lock_guard lock(mutex);
    return targets;
  }

  // What the server's handlers use: it outlives the server, whose stalled handlers finish as it stops.
  std::atomic<Answer> answer{Answer::Good};
  std::string document = kRemoteDocument;
  std::mutex mutex;
  std::vector<std::string> targets;

  testing_support::LoopbackServer server;  // stops after the engine has let go of its connections
  testing_support::TempDir data;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<ConfigManager<DefaultGameConfig>> manager;
  Host* host = nullptr;
  sdk_config_testing::LogCapture log;

  // These hold the adLoadInterval of each announced configuration, in order. Their sizes count the
  // events and their values show the source.
  std::vector<int> loaded, remote;
  int failures = 0, helperLoaded = 0, helperRemote = 0;
};

TEST_F(ConfigLoaderTest, AFirstAnswerAnnouncesBothEventsInOneStepWithTheVersionAndAFreshTimeStamp) {
  // The times taken here and after the load enclose the stamp in the request, which proves it was
  // made for this fetch.
  const auto before = GameUtils::CurrentTimeMillis();
  Init(Template());
  ASSERT_TRUE(StepUntil([&] { return !loaded.empty(); }));
  const auto after = GameUtils::CurrentTimeMillis();
  ASSERT_EQ(remote.size(), 1u);  // in the same step as the first event
  EXPECT_EQ(loaded, remote);
  EXPECT_TRUE(isRemote(loaded[0]));
  EXPECT_EQ(helperLoaded, 1);
  EXPECT_EQ(helperRemote, 1);
  EXPECT_EQ(failures, 0);
  ASSERT_TRUE(GameConfigHelper::IsRemoteConfigLoaded());
  EXPECT_EQ(GameConfigHelper::GetRemoteConfig<DefaultGameConfig>()->adLoadInterval, loaded[0]);
  // The stored label must name the variant in use, since the next launch chooses by it.
  EXPECT_EQ(manager->GetConfig()->getUserLabel(), GameUtils::GetUserLabel());

  const auto sent = Targets();
  ASSERT_EQ(sent.size(), 1u);
  std::smatch m;
  // regex_match has to cover the whole target, so an unreplaced placeholder or an extra parameter
  // fails the test.
  ASSERT_TRUE(std::regex_match(sent[0], m, std::regex(R"(/config\?v=([0-9.]+)&t=([0-9]+))"))) << sent[0];
  EXPECT_EQ(m[1], engine::Application::version());
  const auto stamp = std::stoll(m[2]);
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
}

TEST_F(ConfigLoaderTest, TheUrlTemplateIsFilledAsPlainTextNotAsAFormatString) {
  // A width in a format string is an allocation of any size the template asks for.
  Init(server.url("/config?w={0:x>30}&v={0}&t={1}&v={0}"));
  ASSERT_TRUE(StepUntil([&] { return !loaded.empty(); }));
  const auto line = std::find_if(log.lines.begin(), log.lines.end(),
                                 [](const auto& l) { return l.message.starts_with("config url:"); });
  ASSERT_NE(line, log.lines.end());
  const std::string version = engine::Application::version();
  // The placeholder with a width is left as it stands, while both plain {0} marks are replaced,
  // including the repeated one at the end.
  EXPECT_NE(line->message.find("/config?w={0:x>30}&v=" + version + "&t="), std::string::npos)
      << line->message;
  EXPECT_TRUE(line->message.ends_with("&v=" + version)) << line->message;
}

TEST_F(ConfigLoaderTest, AnAdNetworksAppKeyIsMaskedWhereverTheDocumentIsLogged) {
  constexpr const char* kKey = "k3y-0f-the-ad-network-1234";
  const std::string network =
      std::string(R"("adConfigs": [{"adID": "simulated", "appKey": ")") + kKey + R"("}])";
  const struct {
    const char* what;
    std::string document;
  } cases[] = {
      {"a document in use",
       R"({"configs": [{"userLabel": "UserA", "adLoadInterval": 11, )" + network + "}]}"},
      {"a malformed document", R"({"configs": [{"labelRatio": "half", )" + network + "}]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    document = c.document;
    log.lines.clear();
    Init(Template());
    // A usable document leads to the first log line and a malformed one to the second, so one wait
    // serves both rows.
    ASSERT_TRUE(StepUntil([&] { return log.Has("UserLabel:") || log.Has("readLocal:"); }));
    // The key keeps its first four characters, followed by its length: "k3y-" and 26. The raw
    // string needs its own delimiter because the text contains a bracket followed by a quote.
    EXPECT_TRUE(log.Has(R"x("appKey": "k3y-…(26)")x"));
    // Every captured line is searched, since the masked form in one place does not rule out the
    // plain key in another.
    for (const auto& line : log.lines) EXPECT_EQ(line.message.find(kKey), std::string::npos) << line.message;
    Restart(1);
  }
}

TEST_F(ConfigLoaderTest, TheShippedCopyComesFirstWhenTheServerFailsAndTheRemoteOneReplacesIt) {
  struct Case {
    Answer failure;
    bool malformed;  // an answer that came but cannot be used is reported as a failure
  };
  // A server error, a timeout and an empty body fall back to the shipped copy without the failure
  // callback. The other answers arrive but cannot be used, so the callback fires as well.
  const Case cases[] = {{Answer::Fail500, false}, {Answer::Stall, false},    {Answer::Empty, false},
                        {Answer::Garbage, true},  {Answer::WrongType, true}, {Answer::NoConfigs, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.failure));
    Restart(7);
    {
      std::lock_guard lock(mutex);
      // Requests from the previous row would otherwise count towards the three awaited below.
      targets.clear();
    }
    answer = c.failure;
    Init(Template(), /*remoteListener=*/false);
    ASSERT_TRUE(StepUntil([&] { return !loaded.empty(); }));
    EXPECT_TRUE(isShipped(loaded[0]));
    EXPECT_FALSE(GameConfigHelper::IsRemoteConfigLoaded());
    EXPECT_EQ(failures > 0, c.malformed);
    EXPECT_TRUE(log.Has("use local gameconfig!"));

    // Further attempts about every second, each with its own time stamp, until one succeeds.
    ASSERT_TRUE(StepUntil([&] { return Targets().size() >= 3; }));
    answer = Answer::Good;
    const int loadsBefore = static_cast<int>(loaded.size());
    // The helper is polled because this row registers no remote listener on the manager.
    ASSERT_TRUE(StepUntil([&] { return GameConfigHelper::IsRemoteConfigLoaded(); }));
    EXPECT_TRUE(isRemote(manager->GetConfig()->adLoadInterval));
    EXPECT_TRUE(isRemote(GameConfigHelper::GetRemoteConfig<DefaultGameConfig>()->adLoadInterval));
    EXPECT_EQ(static_cast<int>(loaded.size()), loadsBefore);  // the first event fired once, with the copy
    EXPECT_EQ(helperRemote, 1);
    // The variant chosen from the shipped copy is kept for the remote document.
    EXPECT_EQ(loaded[0] == 4, manager->GetConfig()->adLoadInterval == 11);

    long long previous = 0;
    for (const auto& target : Targets()) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(target, m, std::regex(R"(/config\?v=[0-9.]+&t=([0-9]+))"))) << target;
      // Equal stamps are allowed, as the test asks that time does not run backwards between
      // attempts.
      EXPECT_GE(std::stoll(m[1]), previous);
      previous = std::stoll(m[1]);
    }
  }
}

TEST_F(ConfigLoaderTest, WithoutAShippedCopyAFailureIsReportedAndTheLoadRetriedAfterFiveSeconds) {
  // An empty asset folder hides the shipped copy, so a failed fetch leaves nothing to fall back
  // on.
  sdk_config_testing::ScopedAssets noAssets;
  answer = Answer::Fail500;
  Init(Template());
  ASSERT_TRUE(StepUntil([&] { return failures == 1; }));
  EXPECT_TRUE(log.Has("load config fail!", engine::LogType::Error));
  // The wait is pinned from both sides: no second failure within 4.5 s of the first, but one
  // before 6 s have passed.
  EXPECT_FALSE(StepUntil([&] { return failures == 2; }, 4.5));
  EXPECT_TRUE(StepUntil([&] { return failures == 2; }, 1.5));
  EXPECT_TRUE(loaded.empty());

  answer = Answer::Good;
  // The limit of eight seconds leaves room for the rest of the current five-second wait and the
  // fetch after it.
  ASSERT_TRUE(StepUntil([&] { return !loaded.empty(); }, 8.0));
  EXPECT_EQ(remote, loaded);
  EXPECT_TRUE(isRemote(loaded[0]));
}

TEST_F(ConfigLoaderTest, AFailingServerIsRetriedAfterWaitsThatDoubleToFiveMinutesEachCutByAJitter) {
  answer = Answer::Fail500;
  std::vector<double> attempts;  // the game time of each fetch
  // Each attempt logs its URL, so that line marks the moment of a fetch. The subscription is
  // dropped after the loop, before the results are read.
  engine::Subscription listening = engine::Debug::logMessageReceived().Subscribe(
      [&](const std::string& message, const std::string&, engine::LogType) {
        if (message.rfind("config url:", 0) == 0) attempts.push_back(engine::Time::time());
      });
  Init(Template());
  // 25 minutes of game time; while a fetch runs the clock stands, so a gap is the wait alone.
  for (int frame = 0; frame < 25 * 60 * 20; ++frame) {
    engine_->Step(0.05);
    while (auto* net = engine_->GetModule<engine::NetModule>()) {
      if (net->runningCount() == 0) break;
      net->WaitForActivity(std::chrono::milliseconds(2));
      // A step of zero seconds lets the engine take in the network result without moving the game
      // clock.
      engine_->Step(0.0);
    }
  }
  listening.Reset();

  // The first failure falls back to the shipped copy and the remote attempts start at once; then the waits.
  ASSERT_GE(attempts.size(), 12u);
  EXPECT_TRUE(loaded.size() == 1 && isShipped(loaded[0]));
  // The gap between attempts 0 and 1 is skipped because the second attempt follows the fallback
  // without a wait.
  for (std::size_t k = 1; k + 1 < attempts.size(); ++k) {
    SCOPED_TRACE(k);
    // The first wait is 2^0 = 1 s, the next 2 s, and the ninth 256 s. The tenth would be 512 s and
    // is held at 300.
    const double nominal = std::min(300.0, std::ldexp(1.0, static_cast<int>(k) - 1));
    const double gap = attempts[k + 1] - attempts[k];
    // The jitter may cut a wait to half its nominal length but does not lengthen it. The 0.2 s on
    // the upper side allows for a few steps of 0.05 s.
    EXPECT_GE(gap, 0.5 * nominal - 0.01);
    EXPECT_LE(gap, nominal + 0.2);
  }
  // One error line per attempt, a score of them in 25 minutes rather than one every second.
  EXPECT_EQ(log.Count(", readLocal:", engine::LogType::Error), static_cast<int>(attempts.size()));
  EXPECT_LE(attempts.size(), 20u);
}

TEST_F(ConfigLoaderTest, TheVariantStaysWithTheUserAcrossARestartWithTheSameDataDirectory) {
  std::vector<std::string> firstLabels;
  for (int user = 0; user < 10; ++user) {
    // The path is changed before Restart, which closes the prefs of the previous user, so the new
    // boot opens them in this user's folder.
    engine::Application::SetPersistentDataPath(data.path() / ("user" + std::to_string(user)));
    Restart(100 + user);
    Init(Template());
    ASSERT_TRUE(StepUntil([&] { return !remote.empty(); }));
    const std::string label = manager->GetConfig()->getUserLabel();
    firstLabels.push_back(label);
    for (std::uint64_t launch = 1; launch <= 3; ++launch) {
      // Each launch has a seed that differs from the first one. A label drawn anew would sooner or
      // later differ, so thirty equal results show that it was read from storage.
      Restart(1000 * launch + user);
      Init(Template());
      ASSERT_TRUE(StepUntil([&] { return !remote.empty(); }));
      EXPECT_EQ(manager->GetConfig()->getUserLabel(), label) << "user " << user << " launch " << launch;
    }
  }
  // Both variants are handed out.
  EXPECT_NE(std::count(firstLabels.begin(), firstLabels.end(), "UserA"), 0);
  EXPECT_NE(std::count(firstLabels.begin(), firstLabels.end(), "UserB"), 0);

  // A label that no variant carries any more is drawn again and overwritten.
  engine::PlayerPrefs::SetString("userLabel", "UserRetired");
  Restart(5);
  Init(Template());
  ASSERT_TRUE(StepUntil([&] { return !remote.empty(); }));
  EXPECT_NE(GameUtils::GetUserLabel(), "UserRetired");
  EXPECT_EQ(GameUtils::GetUserLabel(), manager->GetConfig()->getUserLabel());
}

TEST_F(ConfigLoaderTest, AnUnverifiedHttpsPeerAndAFileUrlAreFailedFetches) {
  testing_support::LoopbackServer https(testing_support::LoopbackServer::Tls::SelfSigned);
  std::atomic<int> reached{0};
  https.routes().Get("/config", [&](const httplib::Request&, httplib::Response& response) {
    ++reached;
    response.set_content(kRemoteDocument, "application/json");
  });
  https.Start();
  const auto file = data.path() / "config.json";
  std::ofstream(file) << kRemoteDocument;

  // Both addresses offer the good remote document, so accepting either would show up as an
  // interval of 11 or 22.
  for (const std::string& url :
       {https.url("/config?v={0}&t={1}"), "file://" + file.string() + "?v={0}&t={1}"}) {
    SCOPED_TRACE(url);
    Restart(3);
    Init(url);
    ASSERT_TRUE(StepUntil([&] { return !loaded.empty(); }));
    EXPECT_TRUE(isShipped(loaded[0]));
    // The condition is never true, so this simply runs three seconds of game time.
    StepUntil([] { return false; }, 3.0);  // a few more attempts
    EXPECT_TRUE(remote.empty());
    EXPECT_FALSE(manager->remoteLoaded());
  }
  // The certificate is refused during the handshake, so the request does not get as far as the
  // handler.
  EXPECT_EQ(reached, 0);
  engine_.reset();  // let go of the https connections before that server stops
}

TEST_F(ConfigLoaderTest, AFailingListenerIsLoggedAndTheLoadGoesOn) {
  // The listener is added before Init so that it is present for the first event. Its exception
  // ends that step before the helper's loaded event, while the remote step still runs.
  manager->OnConfigLoadedEvent.Add(
      [](const DefaultGameConfig&) { throw std::runtime_error("listener broke"); });
  Init(Template());
  ASSERT_TRUE(StepUntil([&] { return !remote.empty(); }));
  EXPECT_TRUE(log.Has("listener broke", engine::LogType::Exception));
  EXPECT_EQ(helperLoaded, 0);  // the rest of that step is skipped
  EXPECT_EQ(helperRemote, 1);
  EXPECT_TRUE(GameConfigHelper::IsRemoteConfigLoaded());
}

// Replaces the document with its own, or with text that is not one.
class FixedLoader : public VexoGames::Config::ThirdPartyConfigLoader {
 public:
  explicit FixedLoader(std::string text) : text_(std::move(text)) {}
  std::string getConfig() override { return text_; }
  // The document is taken by value because a coroutine outlives the call that starts it, and a
  // reference could dangle after the wait.
  engine::Routine loadConfig(std::string defaultConfig, float timeout) override {
    seenDefault = !defaultConfig.empty();
    seenTimeout = timeout;
    // Waiting one frame makes the loader finish later than it was started, so the manager has to
    // wait for it before asking getConfig.
    co_await engine::NextFrame{};
  }
  bool seenDefault = false;
  float seenTimeout = 0;

 private:
  std::string text_;
};

TEST_F(ConfigLoaderTest, APluggableLoaderReplacesTheDocumentOnlyWithAUsableOne) {
  // The fetched document itself turns the pluggable loader on and sets its timeout, so the loader
  // can run only after a successful fetch. With one variant at 100, the draw plays no part.
  document = R"({"enableConfigLoader": true, "configLoaderTimeout": 2.5, "configs": [
      {"userLabel": "UserA", "labelRatio": 100, "adLoadInterval": 11}]})";
  struct Case {
    std::string replacement;
    int interval;
    bool errorLogged;
  };
  // A usable text replaces the document and gives 99. Broken text is logged and the fetched 11 is
  // kept. Empty text also keeps 11 but counts as having no replacement, so no error is logged.
  const Case cases[] = {{R"({"configs": [{"userLabel": "UserA", "adLoadInterval": 99}]})", 99, false},
                        {"not a document", 11, true},
                        {"", 11, false}};
  for (const auto& c : cases) {
    Restart(4);
    log.lines.clear();
    auto loader = std::make_shared<FixedLoader>(c.replacement);
    manager->Init(
        *host, Template(), [this](const DefaultGameConfig& cfg) { loaded.push_back(cfg.adLoadInterval); },
        nullptr, loader);
    ASSERT_TRUE(StepUntil([&] { return !loaded.empty(); }));
    // The first announcement already carries the replacement, so listeners do not see the fetched
    // document before it.
    EXPECT_EQ(loaded[0], c.interval) << c.replacement;
    EXPECT_TRUE(loader->seenDefault);
    EXPECT_FLOAT_EQ(loader->seenTimeout, 2.5f);
    EXPECT_EQ(log.Has("thirdparty config is malformed", engine::LogType::Error), c.errorLogged)
        << c.replacement;
  }
}

TEST(ConfigGroup, TheLabelPicksItsVariantAndOtherwiseTheSharesDecide) {
  auto group = [](std::vector<std::pair<const char*, int>> variants) {
    GameConfigGroup<DefaultGameConfig> g;
    // configs is an optional list and has to be created before variants can be added.
    g.configs.emplace();
    for (const auto& [label, ratio] : variants) {
      DefaultGameConfig c;
      c.userLabel = label;
      c.labelRatio = ratio;
      g.configs->push_back(c);
    }
    return g;
  };
  engine::Random::InitState(11);
  const auto split = group({{"A", 30}, {"B", 70}});
  EXPECT_EQ(split.GetConfigByLabel("B").userLabel, "B");
  int first = 0;
  constexpr int draws = 4000;
  // The comparison adds 1 or 0, so the sum is the number of draws that gave A.
  for (int i = 0; i < draws; ++i) first += split.GetConfigByLabel("").userLabel == "A";
  // With 4000 draws at a share of 0.30 the standard deviation is about 0.007, so the tolerance of
  // 0.03 is roughly four of them.
  EXPECT_NEAR(first / static_cast<double>(draws), 0.30, 0.03);

  // Shares that add up to less than 100 leave the remainder to the first variant.
  const auto short_ = group({{"A", 10}, {"B", 10}});
  int toFirst = 0;
  // "gone" matches no variant, so it leads to a draw just as an empty label does. A gets its own
  // 10 plus the unassigned 80, which is 90 percent.
  for (int i = 0; i < draws; ++i) toFirst += short_.GetConfigByLabel("gone").userLabel == "A";
  EXPECT_NEAR(toFirst / static_cast<double>(draws), 0.90, 0.03);

  // A document with one default entry always gives it.
  EXPECT_EQ(group({{"UserA", 100}}).GetConfigByLabel("").userLabel, "UserA");
}

TEST_F(ConfigLoaderTest, TheSdkReadsTheLoaderStartedLastWhateverItsRecordType) {
  // The fixture has already created a manager, but it has not been started, so the helper answers
  // with a default record.
  EXPECT_EQ(GameConfigHelper::GetLoaderConfig()->getReenterAdTime(), 3);  // none started: the defaults
  document =
      R"({"configs": [{"userLabel": "UserA", "ReenterAdTime": 7}, {"userLabel": "UserB", "ReenterAdTime": 7}]})";
  {
    // The inner block ends this loader's life before the last check, which must then find the
    // defaults again.
    ConfigManager<HostRecord> hostLoader;
    hostLoader.Init(*host, Template(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(StepUntil([&] { return hostLoader.remoteLoaded(); }));
    // The helper hands out the loader's own record, not a copy, although it knows it only as the
    // base type.
    EXPECT_EQ(GameConfigHelper::GetLoaderConfig(), hostLoader.GetConfig());
    EXPECT_EQ(GameConfigHelper::GetLoaderConfig()->getReenterAdTime(), 7);
  }
  EXPECT_EQ(GameConfigHelper::GetLoaderConfig()->getReenterAdTime(), 3);  // a loader gone is forgotten
}

TEST(ConfigGroup, BeforeAnyLoadTheConfigurationIsAFreshDefaultRecordEachTime) {
  ConfigManager<DefaultGameConfig> manager;
  const auto a = manager.GetConfig();
  const auto b = manager.GetConfig();
  // Each call before a load builds a new record, so a change made through one pointer is not seen
  // through the next.
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->getUserLabel(), "UserA");
  EXPECT_EQ(b->getAdLoadInterval(), 4);
  EXPECT_FALSE(manager.configLoaded());
  EXPECT_FALSE(GameConfigHelper::IsRemoteConfigLoaded());
  EXPECT_EQ(GameConfigHelper::GetRemoteConfig<DefaultGameConfig>(), nullptr);
}

}  // namespace
