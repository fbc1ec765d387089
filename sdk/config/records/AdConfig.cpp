/*
 * Maps AdConfig to and from JSON and splits its comma-separated ID strings into lists. Both JSON
 * directions walk one shared table of key and member pairs, so a key is spelled once for reading
 * and writing. The ID lists are rebuilt from the stored string on each call, so they follow later
 * changes to it.
 */
#include "sdk/config/records/AdConfig.h"

namespace VexoGames::Config {
namespace {

// Keeps empty pieces and does not trim spaces: "a,,b" gives "a", "", "b", and an empty text gives
// one empty piece, so the result is never an empty vector.
std::vector<std::string> splitAtCommas(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, comma - start));
    // After a trailing comma start equals the text's size, which find and substr both accept: "a,"
    // ends with an empty second piece.
    start = comma + 1;
  }
}

// The generic c binds to a const AdConfig when writing and a mutable one when reading. A member
// left out here is neither read nor written by the two functions below.
constexpr auto fields = [](auto& c, auto field) {
  field("adID", c.adID);
  field("subAdID", c.subAdID);
  field("enableInterstitial", c.enableInterstitial);
  field("enableReward", c.enableReward);
  field("enableBanner", c.enableBanner);
  field("enableNative", c.enableNative);
  field("enableSplash", c.enableSplash);
  field("enableReenterAd", c.enableReenterAd);
  field("appID", c.appID);
  field("rewardID", c.rewardID);
  field("interstitialID", c.interstitialID);
  field("imageInterstitialID", c.imageInterstitialID);
  field("bannerID", c.bannerID);
  field("nativeID", c.nativeID);
  field("splashID", c.splashID);
  field("appKey", c.appKey);
  field("testDevices", c.testDevices);
  field("extraInfo", c.extraInfo);
  field("debug", c.debug);
  field("loadTimeout", c.loadTimeout);
  field("enableErrorReport", c.enableErrorReport);
  field("reportInterval", c.reportInterval);
  field("isIgnoreReady", c.isIgnoreReady);
  field("isIgnoreBusy", c.isIgnoreBusy);
  field("atadInfoParameters", c.atadInfoParameters);
  field("showAtadInfoParameters", c.showAtadInfoParameters);
  field("trackingRevenue", c.trackingRevenue);
  field("trackingInterstitialRevenue", c.trackingInterstitialRevenue);
  field("app_id", c.app_id);
  field("slot_id", c.slot_id);
  field("adsourceId", c.adsourceId);
  field("bannerAutoSwitchInterval", c.bannerAutoSwitchInterval);
  field("defaultRewardPrice", c.defaultRewardPrice);
  field("defaultInterPrice", c.defaultInterPrice);
  field("isHighPrice", c.isHighPrice);
  field("percentWeight", c.percentWeight);
  field("serverReward", c.serverReward);
};

}  // namespace

std::vector<std::string> AdConfig::getInterstitialIDs() const {
  return splitAtCommas(interstitialID);
}

std::vector<std::string> AdConfig::getRewardIDs() const {
  return splitAtCommas(rewardID);
}

void from_json(const Json& j, AdConfig& c) {
  ReadFields(j, c, fields);
}

void to_json(Json& j, const AdConfig& c) {
  WriteFields(j, c, fields);
}

}  // namespace VexoGames::Config
