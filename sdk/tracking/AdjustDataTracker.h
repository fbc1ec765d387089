#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "sdk/config/core/SingletonComponent.h"
#include "sdk/tracking/DataTracker.h"

// Registered in every run; keeps the install-attribution answer ("organic" or a network name) in the stored
// settings and answers whoever waits for it. It sends no events.
class AdjustDataTracker : public VexoGames::Singleton::SingletonComponent<AdjustDataTracker>,
                          public VexoGames::Tracking::DataTracker {
 public:
  using StringMap = VexoGames::Utils::StringMap;
  static constexpr const char* kNetworkKey = "AdjustAttributionNetWork";

  std::chrono::system_clock::time_point initTime{};
  std::function<void(bool)> checkCallBackAction;

  // Start-up hook (after the first scene): init, then registration with the tracking manager.
  static void DoSomething();

  void init(const std::string& parameters) override;
  void login() override {}
  // Looks the event up in the build's Adjust event table; no Adjust call exists to send it.
  void trackEvent(const std::string& eventName, const std::string& label, StringMap* parameters,
                  StringMap* atadInfoParameters) override;
  void trackLevel(const std::string&, const std::string&) override {}
  void userSet(const std::string&) override {}

  static std::string AdjustAttributionNetWork();
  static void SetAdjustAttributionNetWork(const std::string& network);
  static bool isOrganic();
  // Answers at once when the network is known; otherwise keeps the action (replacing an earlier one).
  void GetInstallStatus(std::function<void(bool isOrganic)> isOrganicCallBack);

  // The attribution result from the native side (the method "OnAttributionChanged" of this object): stores
  // the network and answers the kept action once.
  void OnAttributionChanged(const std::string& network);

 protected:
  void AwakeValidly() override;
};
