/*
 * Passes the current activity, the channel and the key to the native Umeng plugin when init is
 * called.
 */
#include "sdk/tracking/UmengDataTracker.h"

#include "engine/core/Log.h"
#include "engine/native/NativeBridge.h"
#include "sdk/config/records/AppConfig.h"
#include "sdk/tracking/VendorSdk.h"

namespace VexoGames::Tracking {

void UmengDataTracker::init(const std::string&) {
  UmengPluginClass = kPluginClass;
  auto* app = BuildTools::Config::AppConfig::Instance();
  // Without an AppConfig the channel and key go out as empty text. The key is marked secret so
  // that CallVendor masks it when it logs.
  CallVendor("Umeng", *UmengPluginClass, "init",
             {{engine::NativeBridge::Current().CurrentActivity()},
              {app ? app->channelID : ""},
              {app ? app->umengKey : "", true}});
  engine::Debug::Log("调用Umeng native代码");
  engine::Debug::Log("UmengData Init");
}

}  // namespace VexoGames::Tracking
