// The application configuration resource, read from any text: it reads or fails with a message, and a record
// that was read goes through the start-up derivation (event tables, channel, log switch) and the look-ups.
#include <cstddef>
#include <cstdint>

#include "sdk/config/records/AppConfig.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {

using VexoGames::BuildTools::Config::AppConfig;
using VexoGames::Config::Json;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = VexoGames::Config::ParseRecord<AppConfig>(fuzz::Text(data, size));
  if (!parsed) {
    FUZZ_CHECK(!parsed.error.empty());
    return 0;
  }
  AppConfig& config = *parsed.record;
  const Json written = config;
  FUZZ_CHECK(Json(VexoGames::Config::ReadRecord<AppConfig>(written)) == written);

  config.init();
  engine::Debug::SetTerminalOutput(false);  // init() may have turned the log on
  for (const char* name : {"cn", "en", ""}) {
    if (const auto* localized = config.GetLocalizedConfig(name)) (void)localized->lang;
  }
  for (const char* event : {"level_up", "AD_Reward", "RewardVideo_ReqeustShow", ""}) {
    (void)config.GetTrackingIOEvent(event);
    (void)config.GetThinkingdatEvent(event);
    (void)config.GetAdjustTrackEvent(event);
  }
  (void)config.GetFakeOrRealApplicationID();
  if (config.adLoadType) (void)VexoGames::BuildTools::Config::ParseAdLoadType(*config.adLoadType);
  return 0;
}
