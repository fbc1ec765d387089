#pragma once
#include <cstdint>
#include <optional>
#include <random>

#include "engine/core/Component.h"

namespace app {

// The bot's duties in host mode, beside the board bot's launches: it agrees to the consent panel, asks for a
// rewarded video after every level up and for an interstitial every few minutes of game time, as a player of
// a host game would meet them. A request waits while another ad is on screen or none is ready, and is dropped
// when none becomes ready in time.
class HostBot : public engine::Component {
 public:
  static constexpr double kConsentDelay = 2.0;         // seconds of reading before agreeing
  static constexpr double kConsentLongest = 20.0;      // agree by then when the remote configuration failed
  static constexpr double kInterstitialEvery = 120.0;  // seconds of game time
  static constexpr double kRetryEvery = 2.0;           // seconds between readiness checks of a request
  static constexpr double kGiveUpAfter = 30.0;         // seconds a request may wait

  explicit HostBot(std::uint64_t seed) : random_(seed ^ 0x5851f42d4c957f2dull) {}
  void Update() override;

  int rewardedRequested() const { return rewarded_; }
  int interstitialsRequested() const { return interstitials_; }

 private:
  struct Request {
    double since = 0;
    double nextCheck = 0;
  };
  void AgreeToConsent(double now);
  // Shows the ad of a pending request when one is ready; true once the request is done with.
  bool Serve(Request& request, bool rewarded, double now);

  std::mt19937_64 random_;
  bool agreed_ = false;
  int lastLevel_ = -1;
  double nextInterstitial_ = kInterstitialEvery;
  std::optional<Request> reward_, interstitial_;
  int rewarded_ = 0;
  int interstitials_ = 0;
};

}  // namespace app
