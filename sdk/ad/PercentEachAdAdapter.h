#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ad/AdStrategy.h"

namespace VexoGames::ad {

// A network drawn by weight anew for each request, among those that can serve it. A drawn network whose
// adapter fails the show is left out and the draw is repeated among the rest.
class PercentEachAdAdapter : public AdStrategy {
 public:
  std::vector<int> weights;  // parallel to _adAdapters
  std::vector<std::unique_ptr<IAdAdapter>> _adAdapters;

  std::optional<std::vector<Config::AdConfig>> Init(const std::vector<Config::AdConfig>& adConfigs) override;

 protected:
  std::span<const std::unique_ptr<IAdAdapter>> Networks() override { return _adAdapters; }
  // Readiness instead of the reward and interstitial switches.
  bool Eligible(Op op, IAdAdapter& network) override;
  // The preloads of networks not yet ready, and both hides.
  bool ToEvery(Op op) override;
  // A weighted draw among the eligible networks.
  bool ServeOne(Op op, const Call& call) override;
  // The readiness questions ask every network; the others one network drawn among all.
  bool Ask(Op op, const Question& question) override;

 private:
  // A weighted draw among the listed adapters, or among all by `weights` when the list is absent.
  IAdAdapter* getRandomAdAdapter(const std::vector<IAdAdapter*>* availableAdapters, const std::string& tag);
};

}  // namespace VexoGames::ad
