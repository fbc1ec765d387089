#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ad/AdStrategy.h"

namespace VexoGames::ad {

// One network drawn by weight at Init; everything goes to it, on the same switches as the composite
// strategy. The draw is not kept, so each run may serve another network.
class PercentAdAdapter : public AdStrategy {
 public:
  std::optional<Config::AdConfig> currAdConfig;
  std::unique_ptr<IAdAdapter> currAdapter;

  std::optional<std::vector<Config::AdConfig>> Init(const std::vector<Config::AdConfig>& adConfigs) override;
  const Config::AdConfig* getConfig() override { return currAdConfig ? &*currAdConfig : nullptr; }

 protected:
  // The drawn network alone, or none.
  std::span<const std::unique_ptr<IAdAdapter>> Networks() override {
    return {&currAdapter, currAdapter ? 1u : 0u};
  }
};

}  // namespace VexoGames::ad
