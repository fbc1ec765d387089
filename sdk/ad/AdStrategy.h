#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ad/IAdAdapter.h"

namespace VexoGames::ad {

// What the mediation strategies share: every adapter operation is forwarded to the networks through four
// choices a strategy may override (which networks may take an operation, whether it goes to all of them,
// how one of them is chosen, how a question is answered). The defaults are the in-order routing of the
// composite strategy. A network whose adapter fails a call is passed over for that call.
class AdStrategy : public IAdAdapter, public IAdapterFactory {
 public:
  // The adapter operations, in the interface's order.
  enum class Op {
    preloadRewardVideoAd,
    preloadInterstitialAd,
    hideBanner,
    showBannerAd,
    showInterstitialAd,
    showRewardVideo,
    canShowRewardAd,
    canShowInterstitialAd,
    showNative,
    hideNative,
    showSplash,
    canShowHighInterstitialAdPrice,
    canShowHighRewardAdPrice,
    canShowImageInterstitialAd,
    showImageInterstitialAd,
    preloadImageInterstitialAd,
  };
  static std::string_view NameOf(Op op);

  using Call = std::function<void(IAdAdapter&)>;
  using Question = std::function<bool(IAdAdapter&)>;

  IAdAdapter* GetAdapter() final { return this; }
  // The networks are initialised inside Init.
  void init(const std::string&, const std::string&, const Config::AdConfig&) final {}
  const Config::AdConfig* getConfig() override { return nullptr; }

  void preloadRewardVideoAd(bool vertical, AdLoadListenerPtr listener, bool isIgnoreReady) final;
  void preloadInterstitialAd(int width, int height, bool vertical, AdLoadListenerPtr listener,
                             bool isIgnoreReady) final;
  void hideBanner() final;
  void showBannerAd(int width, int height, bool showAtTop, AdShowListenerPtr listener) final;
  void showInterstitialAd(AdShowListenerPtr listener, const std::string& position) final;
  void showRewardVideo(AdShowListenerPtr listener, const std::string& position) final;
  bool canShowRewardAd() final;
  bool canShowInterstitialAd() final;
  void showNative(float x, float y, float width, float height, const std::string& position) final;
  void hideNative() final;
  void showSplash() final;
  bool canShowHighInterstitialAdPrice(float price) final;
  bool canShowHighRewardAdPrice(float price) final;
  bool canShowImageInterstitialAd() final;
  void showImageInterstitialAd(AdShowListenerPtr listener, const std::string& position) final;
  void preloadImageInterstitialAd(bool isIgnoreReady) final;

 protected:
  // The network adapters, in configuration order.
  virtual std::span<const std::unique_ptr<IAdAdapter>> Networks() = 0;
  // Whether the network may take the operation: its switches and, for full-screen shows, readiness. For a
  // question only the switches; the question itself is asked by Ask.
  virtual bool Eligible(Op op, IAdAdapter& network);
  // Whether the operation goes to every eligible network rather than to one: the preloads and hideBanner.
  virtual bool ToEvery(Op op);
  // Serves the operation on one network: the first eligible one, in order, that takes the call. Later
  // networks are not asked once one has. False when none took it.
  virtual bool ServeOne(Op op, const Call& call);
  // True when some eligible network answers the question true.
  virtual bool Ask(Op op, const Question& question);

  // Builds the adapters of the configured networks in order, logging logPrefix and each adID; a network
  // without an adapter is left out. Calls built(adapter, record) for each one kept.
  static void BuildNetworks(
      const std::vector<Config::AdConfig>& adConfigs, std::string_view logPrefix,
      const std::function<void(std::unique_ptr<IAdAdapter>, const Config::AdConfig&)>& built);

 private:
  void Forward(Op op, const Call& call);
  // A full-screen show; the listener hears a failure when no network took it.
  void ShowFullScreen(Op op, const AdShowListenerPtr& listener, const Call& call);
};

}  // namespace VexoGames::ad
