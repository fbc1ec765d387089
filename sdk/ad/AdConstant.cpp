/*
 * Maps a configured load type to a new strategy object. The default branch also takes NONE and
 * unknown numbers, so the caller gets a strategy for any value.
 */
#include "sdk/ad/AdConstant.h"

#include "sdk/ad/CompositeAdAdapter.h"
#include "sdk/ad/PercentAdAdapter.h"
#include "sdk/ad/PercentEachAdAdapter.h"

namespace VexoGames::ad {

std::unique_ptr<IAdapterFactory> AdConstant::GetAdapterFactory(AdLoadType loadType) {
  switch (loadType) {
    case AdLoadType::Percent:
      return std::make_unique<PercentAdAdapter>();
    case AdLoadType::PercentEach:
      return std::make_unique<PercentEachAdAdapter>();
    default:
      return std::make_unique<CompositeAdAdapter>();
  }
}

}  // namespace VexoGames::ad
