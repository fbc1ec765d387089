/*
 * Turns rewarded-video closes into attribution signals. DoSomething must run first: it decides
 * whether the handler is active and subscribes to configuration events, which reach InitBase and
 * set the configuration in use. CloseHandler then adds each close to the stored counters, and
 * checks the registration threshold and the configured conditions against them. Counters and
 * once-flags live in PlayerPrefs, so progress carries over between launches, while the
 * configuration is held only in memory.
 */
#include "sdk/ad/RewardAdCloseHandler.h"

#include <chrono>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/ad/AdClock.h"
#include "sdk/ad/AdTracking.h"
#include "sdk/config/core/SdkServices.h"
#include "sdk/config/expressions/EvalUtils.h"
#include "sdk/config/records/AppConfig.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/config/records/GameConfigHelper.h"

using engine::Debug;
using engine::PlayerPrefs;
using NewLogic::eval::EvalUtils;
using NewLogic::eval::EvalValues;
using VexoGames::Utils::GameUtils;

namespace {

const VexoGames::BuildTools::Config::AppConfig* App() {
  return VexoGames::BuildTools::Config::AppConfig::Instance();
}

// An empty result, from a missing app record or a blank key, is what keeps the handler inactive.
std::string TrackingKey() {
  const auto* app = App();
  return app ? app->trackingIOKey : std::string();
}

// Time since registration, with the fraction.
double MinutesSinceRegistration() {
  // The ratio of 60 makes one tick a minute, so 90 seconds come out as 1.5.
  return std::chrono::duration<double, std::ratio<60>>(VexoGames::ad::AdClock::Now() -
                                                       RewardAdCloseHandler::RegisterTime())
      .count();
}

// Falls back to a static default record, so the returned reference stays valid when the
// configuration has no such section.
const TrackIoConfig& TrackIo(const VexoGames::Config::IGameConfig& config) {
  static const TrackIoConfig defaults;
  const auto& c = config.getTrackIoConfig();
  return c ? *c : defaults;
}

// The events hand the configuration by reference; the handler keeps it, so it shares the loader's record
// when it is one of the loader's, and otherwise keeps a copy.
RewardAdCloseHandler::GameConfigPtr KeepConfig(const VexoGames::Config::IGameConfig& config) {
  using VexoGames::Config::DefaultGameConfig;
  using VexoGames::Config::GameConfigHelper;
  // Compared by address, not by content: only the very same object can share the loader's
  // ownership.
  if (auto remote = GameConfigHelper::GetRemoteConfig<VexoGames::Config::IGameConfig>();
      remote.get() == &config)
    return remote;
  if (auto chosen = GameConfigHelper::GetConfig<DefaultGameConfig>(); chosen.get() == &config) return chosen;
  // The copy frees the handler from the lifetime of the caller's object.
  if (const auto* record = dynamic_cast<const DefaultGameConfig*>(&config))
    return std::make_shared<DefaultGameConfig>(*record);
  Debug::LogError("RewardAdCloseHandler: a configuration of an unknown kind; ignored");
  return nullptr;
}

}  // namespace

RewardAdCloseHandler& RewardAdCloseHandler::Instance() {
  static RewardAdCloseHandler instance;
  return instance;
}

// Clears only what is held in memory; counters, once-flags and the registration time stay in
// PlayerPrefs.
void RewardAdCloseHandler::ResetForTests() {
  isInit = false;
  trackingIOIsInit = false;
  Instance().gameConfig.reset();
}

// ---- Stored properties ----

int RewardAdCloseHandler::OpenRewardAdTimes() const {
  return PlayerPrefs::GetInt(OpenRewardAdTimesKey, 0);
}
void RewardAdCloseHandler::SetOpenRewardAdTimes(int value) {
  PlayerPrefs::SetInt(OpenRewardAdTimesKey, value);
}
double RewardAdCloseHandler::Contribution() const {
  return PlayerPrefs::GetFloat(ContributionKey, 0.0f);
}
void RewardAdCloseHandler::SetContribution(double value) {
  PlayerPrefs::SetFloat(ContributionKey, static_cast<float>(value));
}
int RewardAdCloseHandler::AdConditionTimes() const {
  return PlayerPrefs::GetInt(AdConditionTimesKey, 0);
}
void RewardAdCloseHandler::SetAdConditionTimes(int value) {
  PlayerPrefs::SetInt(AdConditionTimesKey, value);
}

const VexoGames::Config::IGameConfig* RewardAdCloseHandler::GameConfig() const {
  if (!gameConfig) ShowTips("GameConfig Error Null");
  return gameConfig.get();
}

// An absent key reads as timestamp 0, so FirstTimeInit has to run before elapsed times mean
// anything.
VexoGames::Utils::LocalDateTime RewardAdCloseHandler::RegisterTime() {
  return GameUtils::ToLocalDateTime(PlayerPrefs::GetInt(GameUtils::CommonUtils_TrackIOFirstTime, 0));
}

void RewardAdCloseHandler::SetRegisterTime(VexoGames::Utils::LocalDateTime time) {
  PlayerPrefs::SetInt(GameUtils::CommonUtils_TrackIOFirstTime, GameUtils::ToUnixTimestamp(time));
}

// The stored key joins prefix, list key and number: condition 1 of the trackIo list is
// "RVEventrackIo1", while the old check, with an empty list key, uses "RVEven1". Changing any part
// makes conditions that have already fired count as new.
bool RewardAdCloseHandler::GetIsHaveTrackEvent(int _id, const std::string& _key) const {
  return PlayerPrefs::GetInt(RVEventKey + _key + std::to_string(_id), 0) != 0;
}

void RewardAdCloseHandler::SetIsHaveTrackEvent(int _index, const std::string& _key) const {
  PlayerPrefs::SetInt(RVEventKey + _key + std::to_string(_index), 1);
}

// ---- Start-up and configuration ----

void RewardAdCloseHandler::DoSomething() {
  isInit = !TrackingKey().empty();
  if (!isInit) return;
  VexoGames::Config::GameConfigHelper::SetonRemoteConfigLoadedEvent(
      [](const VexoGames::Config::IGameConfig& config) { Instance().RemoteInit(KeepConfig(config)); });
  VexoGames::Config::GameConfigHelper::SetonConfigLoadedEvent(
      [](const VexoGames::Config::IGameConfig& config) { Instance().Init(KeepConfig(config)); });
  FirstTimeInit();
}

void RewardAdCloseHandler::FirstTimeInit() {
  // Tests for the key rather than its value, so the first launch's time is kept however often this
  // is called.
  if (PlayerPrefs::HasKey(GameUtils::CommonUtils_TrackIOFirstTime)) return;
  const auto now = VexoGames::ad::AdClock::Now();
  SetRegisterTime(now);
  Debug::Log("添加注冊時間" + GameUtils::TimeFormat(now));
}

void RewardAdCloseHandler::Init(GameConfigPtr config) {
  if (!isInit) return;
  engine::Guard({engine::LogType::Error, "RewardAdCloseHandler Init"}, [&] { InitBase(std::move(config)); });
}

void RewardAdCloseHandler::RemoteInit(GameConfigPtr config) {
  if (!isInit) return;
  engine::Guard({engine::LogType::Error, "RewardAdCloseHandler RemoteInit"},
                [&] { InitBase(std::move(config)); });
}

// A null configuration is stored too and replaces the previous one; CloseHandler then returns
// early until another arrives.
void RewardAdCloseHandler::InitBase(GameConfigPtr config) {
  // Has to come before the move below, which leaves config empty.
  if (config && config->shouldOpenNativeTips()) ShowTips("提示开启");
  FirstTimeInit();
  gameConfig = std::move(config);
  trackingInit(std::nullopt);
}

void RewardAdCloseHandler::ShowTips(const std::string& tips) {
  VexoGames::Config::SdkServices::ShowTips(tips, 0, false);
  Debug::Log(tips);
}

void RewardAdCloseHandler::TrackEvalEvent(const std::string& _eventName) {
  engine::Guard({engine::LogType::Error, "RewardAdCloseHandler TrackEvalEvent "},
                [&] { VexoGames::ad::TrackAdEvent(_eventName); });
}

// ---- Attribution ----

void RewardAdCloseHandler::trackingInit(const std::optional<AdInfo>& adInfo) {
  if (trackingIOIsInit) {
    Debug::Log("===TrackIOInitEd===");
    return;
  }
  // Nothing acts on the decision yet: what a manual start of the attribution service does is not settled.
  if (GameConfig()) JudgeHandler(adInfo);
}

// Answers whether attribution should start now. It is false unless the app record asks for a
// manual start, and false once the stored CommonUtils_TRACKIO value is 1. With no expression
// configured, the close count decides: a getTrackIOInit of 3 gives true from the third close on.
// An expression needs the ad's figures, so without adInfo the answer is false.
bool RewardAdCloseHandler::JudgeHandler(const std::optional<AdInfo>& adInfo) {
  const auto* app = App();
  if (!app || !app->trackingIOManualInit || PlayerPrefs::GetInt(GameUtils::CommonUtils_TRACKIO, 0) == 1)
    return false;
  const auto* config = GameConfig();
  if (!config) return false;
  const std::string e = TrackIo(*config).getTrackIOInitEval();
  if (e.empty()) return OpenRewardAdTimes() >= config->getTrackIOInit();
  if (!adInfo) return false;
  // The hour is cut to a whole number, so 119 minutes count as 1. The ecpm is that of this ad
  // alone, while contribution is the running total.
  const EvalValues values{{"ecpm", adInfo->ecpm},
                          {"hour", static_cast<std::int32_t>(MinutesSinceRegistration() / 60.0)},
                          {"contribution", Contribution()}};
  return EvalUtils::EvalExpression2(e, values);
}

void RewardAdCloseHandler::LogCounters(const std::string& tail) const {
  Debug::Log(
      fmt::format("CheckReYunRewardTenTrack RewardShowCount{0}====Contribution===={1}"
                  "========AdConditionTimes=========={2}{3}",
                  OpenRewardAdTimes(), Contribution(), AdConditionTimes(), tail));
}

// The GameConfig() test at the top is what lets the private steps below dereference gameConfig
// unchecked. Without adInfo no counter moves, but the registration and condition checks still run.
void RewardAdCloseHandler::CloseHandler(const std::optional<AdInfo>& adInfo) {
  if (!isInit || !GameConfig() || TrackingKey().empty()) return;
  if (adInfo) {
    // The counters are updated before any check, so this close already counts towards the
    // thresholds tested below.
    SetContribution(Contribution() + adInfo->price);
    SetOpenRewardAdTimes(OpenRewardAdTimes() + 1);
    // The threshold is inclusive: an ad exactly at it counts.
    if (adInfo->ecpm >= TrackIo(*gameConfig).getTrackIORV10Ecpm())
      SetAdConditionTimes(AdConditionTimes() + 1);
    trackingInit(adInfo);
    LogCounters();
  }
  trackingRegister();
  trackRV10();
}

// Fires once per installation's stored settings: with getOpenRedTimes at 5, the fifth close sets
// the flag and reports, and later closes find the flag set. Call it only with a configuration
// present.
void RewardAdCloseHandler::trackingRegister() {
  if (OpenRewardAdTimes() < gameConfig->getOpenRedTimes() || PlayerPrefs::GetInt(TrackingRegisterKey, 0) != 0)
    return;
  PlayerPrefs::SetInt(TrackingRegisterKey, 1);
  if (const auto* app = App(); app && app->debug) ShowTips("===TrackingRegister====");
  VexoGames::ad::TrackingRegister();
}

void RewardAdCloseHandler::trackRV10() {
  // The reverse of JudgeHandler's gate: conditions are checked only once the stored value is 1.
  if (PlayerPrefs::GetInt(GameUtils::CommonUtils_TRACKIO, 0) != 1) return;
  engine::Guard({engine::LogType::Log, ""}, [&] {
    CheckRVTrack();
    OldCheckRVTrack();
  });
}

// Evaluates two lists of conditions on every call, each paired with its event names by position. A
// condition's once-flag is tied to its place in the list, so reordering the configured conditions
// makes them inherit each other's flags.
void RewardAdCloseHandler::CheckRVTrack() {
  const double minutes = MinutesSinceRegistration();
  LogCounters(fmt::format("====TotalMinutes==={0}", minutes));
  const auto& io = TrackIo(*gameConfig);
  const auto check = [&](const std::optional<std::vector<std::string>>& conditions,
                         const std::optional<std::vector<std::string>>& events, const std::string& key) {
    if (!conditions) return;
    for (std::size_t i = 0; i < conditions->size(); ++i) {
      const std::string& condition = (*conditions)[i];
      // A blank entry is skipped but keeps its place: with an empty first entry, the second still
      // has number 2 and takes the second event name.
      if (condition.empty()) continue;
      // The values are read afresh for each condition; timesLimit is the minutes since
      // registration, with the fraction.
      const EvalValues values{{"times", static_cast<std::int32_t>(OpenRewardAdTimes())},
                              {"contribution", Contribution()},
                              {"conditionTimes", static_cast<std::int32_t>(AdConditionTimes())},
                              {"timesLimit", MinutesSinceRegistration()}};
      const int n = static_cast<int>(i) + 1;
      if (EvalUtils::EvalExpression2(condition, values) && !GetIsHaveTrackEvent(n, key)) {
        // The flag is written before the event goes out, so an error while sending does not lead
        // to a repeat on the next close.
        SetIsHaveTrackEvent(n, key);
        if (!events || i >= events->size())
          throw std::out_of_range(fmt::format("no event name for condition {0} of {1}", n, key));
        TrackEvalEvent((*events)[i]);
      }
    }
  };
  check(io.TrackIOEval, io.TrackIOEvents, trackIoKey);
  check(io.ShuShuEval, io.ShuShuEvents, shuShuKey);
}

// Covers only the first 24 hours after registration: the day count is cut to a whole number, so
// 1439 minutes give 0 and go on, while 1440 give 1 and stop. Its flags carry no list key, which
// keeps them apart from those of CheckRVTrack.
void RewardAdCloseHandler::OldCheckRVTrack() {
  const auto& io = TrackIo(*gameConfig);
  if (!io.RV10Eval) return;
  const int d = static_cast<int>(MinutesSinceRegistration() / (60.0 * 24.0));
  if (d > 0) {
    Debug::Log(fmt::format("CheckReYunRewardTenTrack RegisterTime{0}", d));
    return;
  }
  for (std::size_t n = 0; n < io.RV10Eval->size(); ++n) {
    // Entry n sees one counter: times, contribution, conditionTimes; later entries see none.
    EvalValues values;
    if (n == 0) values = EvalValues{{"times", static_cast<std::int32_t>(OpenRewardAdTimes())}};
    if (n == 1) values = EvalValues{{"contribution", Contribution()}};
    if (n == 2) values = EvalValues{{"conditionTimes", static_cast<std::int32_t>(AdConditionTimes())}};
    const int id = static_cast<int>(n) + 1;
    if (EvalUtils::EvalExpression2((*io.RV10Eval)[n], values) && !GetIsHaveTrackEvent(id, ""))
      SetIsHaveTrackEvent(id, "");
  }
  LogCounters();
}
