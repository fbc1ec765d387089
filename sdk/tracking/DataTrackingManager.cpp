#include "sdk/tracking/DataTrackingManager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "engine/core/Log.h"
#include "sdk/config/GameUtils.h"
#include "sdk/config/SdkServices.h"

namespace VexoGames::Tracking {
namespace {

std::string typeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? demangled.get() : type.name();
}

}  // namespace

void DataTrackingManager::RegisterTracker(DataTracker& dataTracker) {
  const std::type_index type(typeid(dataTracker));
  for (const auto& [registered, tracker] : _dataTrackers) {
    if (registered == type) {
      engine::Debug::LogError("Tracker [" + typeName(typeid(dataTracker)) + "] has been registered!");
      return;
    }
  }
  _dataTrackers.emplace_back(type, &dataTracker);
}

void DataTrackingManager::trackEvent(const std::string& eventName, Utils::StringMap* parameters,
                                     Utils::StringMap* atadInfoParameters) {
  try {
    const std::string jsonParams = parameters ? Utils::GameUtils::DictionaryToJson(*parameters) : "";
    engine::Debug::Log("+++++++++++++++++++++trackEvent:" + eventName + ", jsonParams:" + jsonParams);
    const std::string label = Utils::GameUtils::GetUserLabel();
    for (const auto& [type, tracker] : _dataTrackers) {
      try {
        tracker->trackEvent(eventName, label, parameters, atadInfoParameters);
      } catch (const std::exception& e) {
        engine::Debug::LogException(e);
      }
    }
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
}

void RegisterStartupHooks() {
  Config::SdkServices::SetTrackEvent(
      [](const std::string& eventName, Utils::StringMap* parameters, Utils::StringMap* atadInfoParameters) {
        if (auto* manager = DataTrackingManager::Instance())
          manager->trackEvent(eventName, parameters, atadInfoParameters);
      });
}

}  // namespace VexoGames::Tracking
