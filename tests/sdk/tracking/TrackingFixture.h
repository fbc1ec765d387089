#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Subscription.h"
#include "engine/native/RecordingBridge.h"
#include "sdk/config/core/StringMap.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "tests/support/DevServerFirst.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ProcessState.h"

namespace tracking_test {

// A headless engine with the tracking layer started against a development server on 127.0.0.1, a recording
// native bridge, and a remote configuration that switches the own report tracker on.
class TrackingFixture : public testing_support::DevServerFirst,
                        public testing_support::EngineFixture,
                        private testing_support::FreshProcessState {
 protected:
  TrackingFixture();

  // The remote configuration, as if the loader had fetched it.
  void SetRemoteConfig(const VexoGames::Config::DefaultGameConfig& config);
  static VexoGames::Config::DefaultGameConfig TrackerOn();
  // Starts the manager and the own report tracker as the start-up hooks do, pointed at the server, and runs
  // one frame so the device is sampled in.
  void StartTracker();

  // A typical event with a sequence number, through the manager.
  void Track(const std::string& name, int n);
  // Steps game time in frames of dt, letting every request end within the frame it started.
  void StepGameSeconds(double seconds, double dt = 0.05);
  // Steps frames until the predicate holds; false after `realSeconds` of waiting.
  bool StepUntil(const std::function<bool()>& done, double realSeconds = 10.0);
  // Waits (stepping zero-length frames) until no request is running.
  void SettleNetwork();
  // A background flush: the game goes to the background and back, and the answers come in.
  void BackgroundFlush();

  std::vector<nlohmann::ordered_json> Requests(const std::string& kind) const;
  // Every (eventName, n) that reached the server in a batch it accepted without a fault or a stall.
  std::multiset<std::pair<std::string, int>> Delivered() const;
  // The log lines seen so far.
  const std::vector<std::string>& logLines() const { return logLines_; }
  bool Logged(const std::string& part) const;

  std::shared_ptr<engine::RecordingBridge> bridge_ = std::make_shared<engine::RecordingBridge>();

 private:
  std::vector<std::string> logLines_;
  engine::Subscription listening_;
};

}  // namespace tracking_test
