#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ad/AdStrategy.h"

namespace VexoGames::ad {

// The networks in configuration order: every show goes to the first one switched on for the kind (and, for
// full-screen ads, ready).
class CompositeAdAdapter : public AdStrategy {
 public:
  std::vector<std::unique_ptr<IAdAdapter>> _adAdapters;

  std::optional<std::vector<Config::AdConfig>> Init(const std::vector<Config::AdConfig>& adConfigs) override;
  // The first network whose record names adID exactly, or null.
  IAdAdapter* GetAdAdapter(const std::string& adID);

 protected:
  std::span<const std::unique_ptr<IAdAdapter>> Networks() override { return _adAdapters; }
};

}  // namespace VexoGames::ad
