// Events from the native side arrive as JSON text on the tracking manager: whatever the text, an object with
// a text "eventName" reaches the trackers once, with its parameter maps, and anything else reaches none and
// harms nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonParse.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {

using VexoGames::Tracking::DataTrackingManager;
using VexoGames::Utils::StringMap;

class CountingTracker : public VexoGames::Tracking::DataTracker {
 public:
  int events = 0;
  std::string lastName;
  void init(const std::string&) override {}
  void login() override {}
  void trackEvent(const std::string& eventName, const std::string&, StringMap*, StringMap*) override {
    ++events;
    lastName = eventName;
  }
  void trackLevel(const std::string&, const std::string&) override {}
  void userSet(const std::string&) override {}
};

std::unique_ptr<engine::Engine> engineInstance;
CountingTracker tracker;

bool NamesAnEvent(const std::string& text, std::string& name) {
  const auto object = engine::ParseJsonOrDiscarded(text);
  if (object.is_discarded() || !object.is_object()) return false;
  const auto it = object.find("eventName");
  if (it == object.end() || !it->is_string()) return false;
  name = it->get<std::string>();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietEngine();
  engineInstance = std::make_unique<engine::Engine>();
  DataTrackingManager::Instance()->RegisterTracker(tracker);
  engineInstance->Step(1.0 / 60.0);  // the manager starts
  // The engine goes before the process-wide listener lists the manager leaves on its way out.
  std::atexit([] { engineInstance.reset(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Text(data, size));
  std::string name;
  const bool tracked = NamesAnEvent(text, name);
  auto& manager = *DataTrackingManager::Instance();
  for (int platform = 0; platform < 2; ++platform) {
    tracker.events = 0;
    if (platform == 0)
      manager.NativeTrackEvent(text);
    else
      manager.IOSNativeTrackEvent(text);
    FUZZ_CHECK(tracker.events == (tracked ? 1 : 0));
    if (tracked) FUZZ_CHECK(tracker.lastName == name);
  }
  return 0;
}
