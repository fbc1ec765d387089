/*
 * Converts AdConfig to and from JSON and splits its comma-joined ID strings into lists. Both
 * directions run through the one list in fields: from_json and to_json each pass a lambda that
 * handles a single key, so a member added to the list is read and written alike. A member left out
 * of it is silently skipped both ways.
 */
#include "sdk/config/AdConfig.h"

namespace VexoGames::Config {
namespace {

// Keeps empty pieces and does not trim: "a,,b" gives "a", "" and "b". Text without a comma comes
// back as one piece, even when it is empty, so the result has at least one entry.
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
    start = comma + 1;
  }
}

// J and C are deduced together with their const, so the same body takes a const Json with a
// writable config when reading and the reverse when writing.
template <class J, class C, class F>
void fields(J& j, C& c, F field) {
  field(j, "adID", c.adID);
  field(j, "subAdID", c.subAdID);
  field(j, "enableInterstitial", c.enableInterstitial);
  field(j, "enableReward", c.enableReward);
  field(j, "enableBanner", c.enableBanner);
  field(j, "enableNative", c.enableNative);
  field(j, "enableSplash", c.enableSplash);
  field(j, "enableReenterAd", c.enableReenterAd);
  field(j, "appID", c.appID);
  field(j, "rewardID", c.rewardID);
  field(j, "interstitialID", c.interstitialID);
  field(j, "imageInterstitialID", c.imageInterstitialID);
  field(j, "bannerID", c.bannerID);
  field(j, "nativeID", c.nativeID);
  field(j, "splashID", c.splashID);
  field(j, "appKey", c.appKey);
  field(j, "testDevices", c.testDevices);
  field(j, "extraInfo", c.extraInfo);
  field(j, "debug", c.debug);
  field(j, "loadTimeout", c.loadTimeout);
  field(j, "enableErrorReport", c.enableErrorReport);
  field(j, "reportInterval", c.reportInterval);
  field(j, "isIgnoreReady", c.isIgnoreReady);
  field(j, "isIgnoreBusy", c.isIgnoreBusy);
  field(j, "atadInfoParameters", c.atadInfoParameters);
  field(j, "showAtadInfoParameters", c.showAtadInfoParameters);
  field(j, "trackingRevenue", c.trackingRevenue);
  field(j, "trackingInterstitialRevenue", c.trackingInterstitialRevenue);
  field(j, "app_id", c.app_id);
  field(j, "slot_id", c.slot_id);
  field(j, "adsourceId", c.adsourceId);
  field(j, "bannerAutoSwitchInterval", c.bannerAutoSwitchInterval);
  field(j, "defaultRewardPrice", c.defaultRewardPrice);
  field(j, "defaultInterPrice", c.defaultInterPrice);
  field(j, "isHighPrice", c.isHighPrice);
  field(j, "percentWeight", c.percentWeight);
  field(j, "serverReward", c.serverReward);
}

}  // namespace

std::vector<std::string> AdConfig::getInterstitialIDs() const {
  return splitAtCommas(interstitialID);
}

std::vector<std::string> AdConfig::getRewardIDs() const {
  return splitAtCommas(rewardID);
}

void from_json(const Json& j, AdConfig& c) {
  fields(j, c, [](const Json& o, const char* key, auto& f) { ReadField(o, key, f); });
}

void to_json(Json& j, const AdConfig& c) {
  // Starts from a fresh object, so nothing that j held before is mixed into the output.
  j = Json::object();
  fields(j, c, [](Json& o, const char* key, const auto& f) { WriteField(o, key, f); });
}

}  // namespace VexoGames::Config
