#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/config/records/IGameConfig.h"

// What the trackers read about the run: the remote configuration and the device's facts.
namespace VexoGames::Tracking {

// The configuration that came from the remote server; null until one has.
std::shared_ptr<const Config::IGameConfig> RemoteGameConfig();

// "NotReachable", "ReachableViaCarrierDataNetwork" or "ReachableViaLocalAreaNetwork".
std::string InternetState();

// Identifiers through the native bridge; empty text where the bridge has none.
std::string DeviceIdfa();
std::string AndroidID();
std::string IMEI();
std::string OAID();
std::string UserAgent();
std::string LongitudeAndLatitude();
std::string DeviceUDID();

// A JSON value as text: strings without quotes, booleans as "True" or "False", numbers in decimal.
std::string JsonValueText(const nlohmann::ordered_json& value);

// The engine's module that delivers named calls from the native side, added when missing.
void EnsureNativeMessages();

}  // namespace VexoGames::Tracking
