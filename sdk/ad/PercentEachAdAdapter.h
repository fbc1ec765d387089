#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ad/IAdAdapter.h"

namespace VexoGames::ad {

// A network drawn by weight anew for each request, among those that can serve it. A drawn network whose
// adapter fails the show is left out and the draw is repeated among the rest.
class PercentEachAdAdapter : public IAdAdapter, public IAdapterFactory {
 public:
  std::vector<int> weights;  // parallel to _adAdapters
  std::vector<std::unique_ptr<IAdAdapter>> _adAdapters;

  std::optional<std::vector<Config::AdConfig>> Init(const std::vector<Config::AdConfig>& adConfigs) override;
  IAdAdapter* GetAdapter() override { return this; }

  void init(const std::string&, const std::string&, const Config::AdConfig&) override {}
  void preloadRewardVideoAd(bool vertical, AdLoadListenerPtr listener, bool isIgnoreReady) override;
  void preloadInterstitialAd(int width, int height, bool vertical, AdLoadListenerPtr listener,
                             bool isIgnoreReady) override;
  void hideBanner() override;
  void showBannerAd(int width, int height, bool showAtTop, AdShowListenerPtr listener) override;
  void showInterstitialAd(AdShowListenerPtr listener, const std::string& position) override;
  void showRewardVideo(AdShowListenerPtr listener, const std::string& position) override;
  bool canShowRewardAd() override;
  bool canShowInterstitialAd() override;
  void showNative(float x, float y, float width, float height, const std::string& position) override;
  void hideNative() override;
  void showSplash() override;
  bool canShowHighInterstitialAdPrice(float price) override;
  bool canShowHighRewardAdPrice(float price) override;
  const Config::AdConfig* getConfig() override { return nullptr; }
  bool canShowImageInterstitialAd() override;
  void showImageInterstitialAd(AdShowListenerPtr listener, const std::string& position) override;
  void preloadImageInterstitialAd(bool isIgnoreReady) override;

 private:
  // A weighted draw among the listed adapters, or among all by `weights` when the list is absent.
  IAdAdapter* getRandomAdAdapter(const std::vector<IAdAdapter*>* availableAdapters, const std::string& tag);
  template <class Filter>
  std::vector<IAdAdapter*> Candidates(Filter filter);
  // Draws among the candidates until one takes the call; false when none did.
  template <class Call>
  bool ServeOne(std::vector<IAdAdapter*> candidates, const std::string& tag, Call call);
};

}  // namespace VexoGames::ad
