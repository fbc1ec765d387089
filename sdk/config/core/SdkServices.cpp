/*
 * Forwards each call to a function that a higher layer has plugged in, and gives a neutral answer
 * while that slot is empty. Setters and callers meet in one process-wide set of slots, which has
 * no lock.
 */
#include "sdk/config/core/SdkServices.h"

#include <utility>

namespace VexoGames::Config {
namespace {

struct Services {
  SdkServices::TrackEventFn trackEvent;
  SdkServices::MetaDataFn metaData;
  SdkServices::ShowTipsFn showTips;
  SdkServices::DeviceIdfaFn deviceIdfa;
  SdkServices::FullScreenAdFn fullScreenAd;
};

// Built on first use, so registering during static initialisation works whatever the order of the
// source files.
Services& services() {
  static Services s;
  return s;
}

}  // namespace

// Setting an empty function unregisters the service, since the caller tests the slot first.
void SdkServices::SetTrackEvent(TrackEventFn fn) {
  services().trackEvent = std::move(fn);
}
void SdkServices::TrackEvent(const std::string& eventName, Utils::StringMap* parameters,
                             Utils::StringMap* atadInfoParameters) {
  if (services().trackEvent) services().trackEvent(eventName, parameters, atadInfoParameters);
}

void SdkServices::SetAndroidMetaData(MetaDataFn fn) {
  services().metaData = std::move(fn);
}
std::string SdkServices::GetAndroidMetaData(const std::string& key) {
  return services().metaData ? services().metaData(key) : std::string();
}

void SdkServices::SetShowTips(ShowTipsFn fn) {
  services().showTips = std::move(fn);
}
void SdkServices::ShowTips(const std::string& text, int type, bool isDebug) {
  if (services().showTips) services().showTips(text, type, isDebug);
}

void SdkServices::SetDeviceIdfa(DeviceIdfaFn fn) {
  services().deviceIdfa = std::move(fn);
}
std::string SdkServices::GetDeviceIdfa() {
  return services().deviceIdfa ? services().deviceIdfa() : std::string();
}

void SdkServices::SetFullScreenAdShowing(FullScreenAdFn fn) {
  services().fullScreenAd = std::move(fn);
}
bool SdkServices::IsFullScreenAdShowing() {
  return services().fullScreenAd && services().fullScreenAd();
}

void SdkServices::Reset() {
  // Assigning a fresh set also destroys the old functions with whatever they captured.
  services() = Services{};
}

}  // namespace VexoGames::Config
