#pragma once
#include <string>
#include <utility>

namespace VexoGames::ad {

// What a network reports about one shown ad; network adapters build it and hand it to onClose.
class AdInfo {
 public:
  double ecpm = 0;
  double price = 0;  // the revenue of this one impression
  std::string ad_source_id;

  AdInfo() = default;
  AdInfo(double _ecpm, double _price, std::string _ad_source_id)
      : ecpm(_ecpm), price(_price), ad_source_id(std::move(_ad_source_id)) {}
};

// The kind of a single placement (the queue adapter's lists).
enum class AdType : int { INTERSTITIAL = 0, REWARD_AD = 1 };

}  // namespace VexoGames::ad
