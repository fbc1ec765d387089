#pragma once
#include <memory>

#include "sdk/ad/IAdAdapter.h"
#include "sdk/config/records/AppConfig.h"

namespace VexoGames::ad {

class AdConstant {
 public:
  // The application configuration's strategy numbers.
  using AdLoadType = BuildTools::Config::AdLoadType;

  // A new, empty strategy: Percent and PercentEach their own, anything else the composite one.
  static std::unique_ptr<IAdapterFactory> GetAdapterFactory(AdLoadType loadType);
};

}  // namespace VexoGames::ad
