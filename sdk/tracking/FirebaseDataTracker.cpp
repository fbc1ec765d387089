/*
 * Starts the native Firebase plugin and passes events to it through CallVendor, with the
 * parameters turned into JSON text. Until init has stored the plugin's class name, events and the
 * user label are dropped without a call.
 */
#include "sdk/tracking/FirebaseDataTracker.h"

#include "engine/native/NativeBridge.h"
#include "sdk/config/core/GameUtils.h"
#include "sdk/tracking/VendorSdk.h"

namespace VexoGames::Tracking {

void FirebaseDataTracker::init(const std::string&) {
  // Set before UpdateUserLabel runs, which sends nothing while this is empty.
  firebasePlugin = kPluginClass;
  CallVendor("Firebase", *firebasePlugin, "init", {{engine::NativeBridge::Current().CurrentActivity()}});
  UpdateUserLabel();
}

void FirebaseDataTracker::UpdateUserLabel() {
  const std::string label = Utils::GameUtils::GetUserLabel();
  if (!label.empty() && firebasePlugin)
    CallVendor("Firebase", *firebasePlugin, "setUserProperty", {{label}, {"UserABTag"}});
}

void FirebaseDataTracker::trackEvent(const std::string& eventName, const std::string&,
                                     Utils::StringMap* parameters, Utils::StringMap*) {
  // Without a parameter map the plugin is handed a default NativeValue, not the text of an empty
  // object.
  const engine::NativeValue json = parameters
                                       ? engine::NativeValue(Utils::GameUtils::DictionaryToJson(*parameters))
                                       : engine::NativeValue();
  if (firebasePlugin) CallVendor("Firebase", *firebasePlugin, "logEvent", {{eventName}, {json}});
  if (facebookPlugin) CallVendor("Firebase", *facebookPlugin, "logEvent", {{eventName}, {json}});
}

}  // namespace VexoGames::Tracking
