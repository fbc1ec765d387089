// The game binary in host mode against the development server on 127.0.0.1: 300 seconds of game time played
// by the bot, headless, as a developer would run it.
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameRunRecords.h"
#include "tools/devserver/DevServer.h"

namespace {

using ordered = nlohmann::ordered_json;
using testing_support::ChildProcess;
using testing_support::EventKey;
using testing_support::Lines;
using testing_support::QueuedInLog;
using testing_support::ReadFile;

constexpr double kGameSeconds = 300;
constexpr double kTestErrorEvery = 20;
constexpr double kRealSecondsLimit = 240;  // a run takes about a second on a quiet machine

std::int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct GameRun {
  int exitCode = -1;
  std::string log;  // standard error: the engine's log
  ordered summary;  // the last line of standard output
};

class HostEndToEnd : public ::testing::Test {
 protected:
  static devserver::Options ServerOptions() {
    devserver::Options o;
    o.port = 0;
    o.login.intervalTime = 5;  // more batches in a run, so more of them meet the faults
    return o;
  }

  // ballmerge --headless --bot --sdk-host against the server, on the fixture's data directory; Finish waits
  // for it and reads what it left.
  std::unique_ptr<ChildProcess> Start(double seconds) {
    const std::string url = server.url();
    std::vector<std::string> args = {BALLMERGE_BINARY,
                                     "--headless",
                                     "--bot",
                                     "--sdk-host",
                                     "--seconds",
                                     std::to_string(seconds),
                                     "--seed",
                                     std::to_string(++runs_),
                                     "--data-dir",
                                     dataDir.path().string(),
                                     "--log-level",
                                     "info",
                                     "--config-url",
                                     url + "config?version={0}&time={1}",
                                     "--report-url",
                                     url,
                                     "--error-url",
                                     url + "MusicError",
                                     "--tracking-url",
                                     url + "ocean",
                                     "--log-test-error-every",
                                     std::to_string(kTestErrorEvery)};
    const auto out = output.path() / ("out" + std::to_string(runs_));
    const auto err = output.path() / ("err" + std::to_string(runs_));
    auto game = std::make_unique<ChildProcess>(args, out, err);
    if (!game->started()) ADD_FAILURE() << "cannot start " << BALLMERGE_BINARY;
    return game;
  }

  static GameRun Finish(ChildProcess& game) {
    GameRun run;
    if (!game.started()) return run;
    run.exitCode = game.Wait(kRealSecondsLimit);
    if (game.timedOut()) ADD_FAILURE() << "the run did not end within " << kRealSecondsLimit << " s";
    run.log = game.Errors();
    const auto lines = Lines(game.Output());
    if (!lines.empty()) run.summary = ordered::parse(lines.back(), nullptr, false);
    return run;
  }

  GameRun Play(double seconds) { return Finish(*Start(seconds)); }

  std::vector<ordered> Records(const std::string& kind, std::size_t fromSeq = 0) const {
    std::vector<ordered> found;
    for (const auto& r : server.Requests())
      if (r["kind"] == kind && r["seq"].get<std::size_t>() > fromSeq) found.push_back(r);
    return found;
  }

  // Every event the server accepted in a batch, from any run.
  std::set<std::string> Delivered() const {
    std::set<std::string> delivered;
    for (const auto& batch : Records("batch"))
      if (batch["status"] == 200)
        for (const auto& e : batch["body"]["batchTrackData"]) delivered.insert(EventKey(e));
    return delivered;
  }

  // The events the run queued, from the report tracker's log line for each.
  static std::vector<std::string> Queued(const GameRun& run) { return QueuedInLog(run.log); }

  devserver::DevServer server{ServerOptions()};
  testing_support::TempDir dataDir;
  testing_support::TempDir output;
  int runs_ = 0;

  void SetUp() override { ASSERT_TRUE(server.Start()); }
  void TearDown() override { server.Stop(); }
};

TEST_F(HostEndToEnd, TheHostFetchesAFreshConfigurationLogsInBeforeItsBatchesAndReportsErrorLines) {
  const std::int64_t before = NowMillis();
  const GameRun run = Play(kGameSeconds);
  const std::int64_t after = NowMillis();
  ASSERT_EQ(run.exitCode, 0) << run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
  ASSERT_TRUE(run.summary.is_object());
  EXPECT_GE(run.summary["seconds"].get<double>(), kGameSeconds - 1e-6);

  // The configuration, asked for with the version and the time of the request.
  const auto configs = Records("config");
  ASSERT_FALSE(configs.empty());
  for (const auto& c : configs) {
    const std::string target = c["target"];
    const auto time = target.find("time=");
    ASSERT_NE(time, std::string::npos) << target;
    const std::int64_t stamp = std::stoll(target.substr(time + 5));
    EXPECT_GE(stamp, before) << target;
    EXPECT_LE(stamp, after) << target;
    EXPECT_NE(target.find("version=1."), std::string::npos) << target;
  }

  // A login answered before the first batch, and batches that carry what the bot did.
  const auto logins = Records("login");
  const auto batches = Records("batch");
  ASSERT_FALSE(logins.empty());
  ASSERT_FALSE(batches.empty());
  EXPECT_LT(logins.front()["seq"], batches.front()["seq"]);
  std::multiset<std::string> names;
  for (const auto& b : batches) {
    EXPECT_EQ(b["status"], 200);
    for (const auto& e : b["body"]["batchTrackData"]) names.insert(e["eventName"].get<std::string>());
  }
  EXPECT_EQ(names.count("StartAgreementPlaneConfirmClick"), 1u) << "the bot agrees to the consent panel once";
  EXPECT_GE(names.count("Interstitial_RequestShow"), 1u) << "an interstitial every few minutes";
  if (run.summary["level"].get<int>() > 0) {
    EXPECT_GE(names.count("RewardVideo_ReqeustShow"), 1u) << "a rewarded video after a level up";
  }

  // Every test error line, once the remote configuration switched the reporter on, came as a report. The
  // last seconds are left out: a report still on its way when the game quits is not waited for.
  std::set<std::string> reported;
  for (const auto& e : Records("error")) {
    ASSERT_EQ(e["framing"], "short");
    const std::string report = e["report"];
    EXPECT_EQ(report.rfind("APPIdentifier:", 0), 0u) << report;
    const auto condition = report.find("\nErrorCondition:");
    ASSERT_NE(condition, std::string::npos) << report;
    const auto end = report.find('\n', condition + 1);
    reported.insert(report.substr(condition + 16, end - condition - 16));
  }
  int expected = 0;
  bool configured = false;
  for (const auto& line : Lines(run.log)) {
    if (line.find("Config Loaded!") != std::string::npos) configured = true;
    const auto at = line.find("Developer test error ");
    if (!configured || at == std::string::npos || line.rfind("[error]", 0) != 0) continue;
    const std::string text = line.substr(at);
    const double gameTime = std::stod(text.substr(text.find(" at ") + 4));
    if (gameTime > kGameSeconds - 100) continue;
    ++expected;
    EXPECT_TRUE(reported.count(text)) << "no report for: " << text;
  }
  // The game keeps its test errors 150 ms of wall time apart, and a fast machine plays the run in about a
  // second: what counts is that each one logged came as a report.
  EXPECT_GE(expected, 1);
}

TEST_F(HostEndToEnd, TheBotAgreesOnlyOnceALateConfigurationIsInAndTheTapIsQueued) {
  // The server holds every answer until the game has played well past the bot's longest wait in game time, as
  // a loaded machine or a slow network does to a headless run that races ahead of the wall. The stall is
  // only a guard; the test releases it.
  server.SetFaults({.stallSeconds = kRealSecondsLimit});
  // The second test error line comes at 40 s of game time or later. The run is long enough that the released
  // answer arrives before it ends even when a headless run plays a thousand game seconds per wall second.
  const auto game = Start(4 * kGameSeconds);
  ASSERT_TRUE(game->WaitForError("Developer test error 2 ", kRealSecondsLimit)) << game->Errors();
  server.SetFaults({});
  server.ReleaseStalls();
  const GameRun run = Finish(*game);
  ASSERT_EQ(run.exitCode, 0) << run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);

  const auto configured = run.log.find("Config Loaded!");
  const auto agreed = run.log.find("Bot: agrees to the user agreement");
  ASSERT_NE(configured, std::string::npos);
  ASSERT_NE(agreed, std::string::npos);
  EXPECT_LT(configured, agreed) << "the bot agreed before the configuration was in";
  std::size_t taps = 0;
  for (const auto& event : Queued(run)) taps += event.rfind("StartAgreementPlaneConfirmClick@", 0) == 0;
  EXPECT_EQ(taps, 1u);
}

TEST_F(HostEndToEnd, AfterRunsAgainstAFailingServerAndAFinalCleanRunEveryQueuedEventHasArrived) {
  // 30 % of the answers fail with status 500 and 20 % of the connections are dropped: batches, logins and
  // configuration fetches alike.
  server.SetFaults({.failRate = 0.3, .dropRate = 0.2});
  const GameRun faulty = Play(kGameSeconds);
  ASSERT_EQ(faulty.exitCode, 0) << faulty.log.substr(faulty.log.size() > 4000 ? faulty.log.size() - 4000 : 0);
  const auto queued = Queued(faulty);
  ASSERT_GE(queued.size(), 5u);
  std::size_t faults = 0;
  for (const auto& r : server.Requests())
    if (r["fault"] != "none") ++faults;
  EXPECT_GE(faults, 3u) << "the server's faults should have met the run";

  server.SetFaults({});
  const std::size_t cleanFrom = server.Requests().size();
  const GameRun clean = Play(120);
  ASSERT_EQ(clean.exitCode, 0);
  EXPECT_FALSE(Records("batch", cleanFrom).empty()) << "the clean run sends what is left";

  const auto delivered = Delivered();
  std::size_t missing = 0;
  for (const auto& event : queued) {
    if (delivered.count(event)) continue;
    if (++missing <= 10) ADD_FAILURE() << "never arrived: " << event;
  }
  EXPECT_EQ(missing, 0u) << "of " << queued.size() << " queued events";
}

}  // namespace
