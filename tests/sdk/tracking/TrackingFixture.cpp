/*
 * Runs the tracking layer against a local development server, so that tests can compare the events
 * they tracked with the batches that arrived. SetRemoteConfig and StartTracker prepare the layer,
 * Track feeds events through the manager, and the stepping helpers alternate engine frames with
 * waits for real network activity. Requests and Delivered then read the server's own record, while
 * Logged searches the lines captured since construction.
 */
#include "tests/sdk/tracking/TrackingFixture.h"

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/NetModule.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/VexoDataTracker.h"

namespace tracking_test {

using VexoGames::Tracking::DataTrackingManager;

TrackingFixture::TrackingFixture() {
  // A fatal ASSERT cannot be used in a constructor, so a failed start is reported and construction
  // goes on.
  EXPECT_TRUE(server.Start());
  engine::NativeBridge::SetCurrent(bridge_);
  // The handler writes to logLines_ through this. The subscription member is declared after
  // logLines_ and is therefore destroyed before it.
  listening_ = engine::Debug::logMessageReceived().Subscribe(
      [this](const std::string& message, const std::string&, engine::LogType) {
        logLines_.push_back(message);
      });
}

void TrackingFixture::SetRemoteConfig(const VexoGames::Config::DefaultGameConfig& config) {
  // The tracker side gets its own copy, so later changes to the caller's config have no effect
  // until this is called again.
  VexoGames::Config::GameConfigHelper::SetGameConfig(
      std::make_shared<VexoGames::Config::DefaultGameConfig>(config));
}

VexoGames::Config::DefaultGameConfig TrackingFixture::TrackerOn() {
  VexoGames::Config::DefaultGameConfig config;
  config.openDataTracker = true;
  config.openDataTrackerBase = true;
  config.openDataTrackerProbability = 1.0;
  return config;
}

void TrackingFixture::StartTracker() {
  // A fixed draw of 0.5 makes sampling repeatable; it falls within the probability of 1.0 set by
  // TrackerOn.
  VexoDataTracker::SetRandomSource([] { return 0.5; });
  DataTrackingManager::DoSomething();
  VexoDataTracker::DoSomething();
  VexoDataTracker::Instance()->InitSeverUrl(server.url());
  StepFrames(1);
}

void TrackingFixture::Track(const std::string& name, int n) {
  VexoGames::Utils::StringMap parameters{{"n", std::to_string(n)}, {"level", "3"}, {"position", "main"}};
  DataTrackingManager::Instance()->trackEvent(name, &parameters, nullptr);
}

void TrackingFixture::SettleNetwork() {
  auto* net = engine().GetModule<engine::NetModule>();
  // The limit is real time. When it runs out the method returns without reporting anything, so
  // callers check the outcome themselves.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (net && net->runningCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    net->WaitForActivity(std::chrono::milliseconds(20));
    // A frame of length zero lets the engine handle finished requests without moving game time.
    engine().Step(0.0);
  }
}

void TrackingFixture::BackgroundFlush() {
  engine().SetFocus(false);
  // Focus returns before the wait, so the answers are handled with the game in the foreground
  // again.
  engine().SetFocus(true);
  SettleNetwork();
}

void TrackingFixture::StepGameSeconds(double seconds, double dt) {
  // Adding 0.5 rounds to the nearest frame count. In doubles 0.3 / 0.1 is slightly below 3, and
  // plain truncation would run only 2 frames.
  const int frames = static_cast<int>(seconds / dt + 0.5);
  for (int i = 0; i < frames; ++i) {
    engine().Step(dt);
    SettleNetwork();
  }
}

bool TrackingFixture::StepUntil(const std::function<bool()>& done, double realSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  // The predicate is tested before the deadline, so a condition that already holds gives true even
  // with no time allowed.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    StepFrames(1);
    if (auto* net = engine().GetModule<engine::NetModule>(); net && net->runningCount() > 0)
      net->WaitForActivity(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<nlohmann::ordered_json> TrackingFixture::Requests(const std::string& kind) const {
  std::vector<nlohmann::ordered_json> out;
  for (auto& r : server.Requests())
    if (r["kind"] == kind) out.push_back(r);
  return out;
}

std::multiset<std::pair<std::string, int>> TrackingFixture::Delivered() const {
  // A multiset keeps duplicates, so an event delivered twice is counted twice.
  std::multiset<std::pair<std::string, int>> events;
  for (const auto& r : Requests("batch")) {
    if (r["status"] != 200 || r["fault"] != "none" || r.contains("stall")) continue;
    for (const auto& e : r["body"]["batchTrackData"]) {
      const auto& params = e["extendParams"];
      // Events that were not sent by Track may have no "n"; they are entered with -1.
      const int n = params.contains("n") ? std::stoi(params["n"].get<std::string>()) : -1;
      events.insert({e["eventName"].get<std::string>(), n});
    }
  }
  return events;
}

bool TrackingFixture::Logged(const std::string& part) const {
  for (const auto& line : logLines_)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace tracking_test
