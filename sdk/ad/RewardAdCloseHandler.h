#pragma once
#include <memory>
#include <optional>
#include <string>

#include "sdk/ad/AdInfo.h"
#include "sdk/config/core/GameUtils.h"
#include "sdk/config/records/IGameConfig.h"

// Keeps the player's rewarded-video history for attribution: closes counted with their revenue and how many
// reached the eCPM threshold, the registration time, and each configured condition's once-flag. Active only
// in builds with a tracking key. The counters live in the stored settings and are never reset. Main thread.
class RewardAdCloseHandler {
 public:
  using AdInfo = VexoGames::ad::AdInfo;
  using GameConfigPtr = std::shared_ptr<const VexoGames::Config::IGameConfig>;

  static constexpr const char* OpenRewardAdTimesKey = "OpenRewardAdTimes";
  static constexpr const char* ContributionKey = "contribution";
  static constexpr const char* AdConditionTimesKey = "AdConditionTimes";
  static constexpr const char* TrackingRegisterKey = "TrackingRegister";

  static inline bool isInit = false;
  static inline bool trackingIOIsInit = false;

  const std::string RVEventKey = "RVEven";
  const std::string trackIoKey = "trackIo";
  const std::string shuShuKey = "shushu";

  static RewardAdCloseHandler& Instance();

  // The start-up hook: decides once whether the handler is active and then listens for configurations.
  static void DoSomething();
  static void FirstTimeInit();

  void Init(GameConfigPtr config);
  void RemoteInit(GameConfigPtr config);
  void CloseHandler(const std::optional<AdInfo>& adInfo);
  bool JudgeHandler(const std::optional<AdInfo>& adInfo);
  static void ShowTips(const std::string& tips);
  bool GetIsHaveTrackEvent(int _id, const std::string& _key) const;
  void SetIsHaveTrackEvent(int _index, const std::string& _key) const;
  void TrackEvalEvent(const std::string& _eventName);
  void trackingIOInit() {}
  void TrackRVEvent(int) {}

  int OpenRewardAdTimes() const;
  void SetOpenRewardAdTimes(int value);
  double Contribution() const;  // stored as a 32-bit float
  void SetContribution(double value);
  int AdConditionTimes() const;
  void SetAdConditionTimes(int value);
  // Reading it while absent first shows the tip "GameConfig Error Null".
  const VexoGames::Config::IGameConfig* GameConfig() const;
  static VexoGames::Utils::LocalDateTime RegisterTime();
  static void SetRegisterTime(VexoGames::Utils::LocalDateTime time);

  // Forgets the configuration and the activity decision (tests).
  static void ResetForTests();

 private:
  void InitBase(GameConfigPtr config);
  void trackingInit(const std::optional<AdInfo>& adInfo);
  void trackingRegister();
  void trackRV10();
  void CheckRVTrack();
  void OldCheckRVTrack();
  void LogCounters(const std::string& tail = {}) const;

  GameConfigPtr gameConfig;
};
