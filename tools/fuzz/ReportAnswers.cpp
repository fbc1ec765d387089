// The report server's answers to a login and to a batch, as any text: each reads as its record or fails with
// an exception the tracker catches (nothing else, and no undefined behaviour); a login answer that was read
// is kept in its record file and reads back the same, as the tracker does when a later login fails.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonParse.h"
#include "sdk/config/records/JsonTextUtil.h"
#include "sdk/tracking/VexoDataRecords.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {

using nlohmann::ordered_json;

bool SameKeys(const std::optional<std::vector<EventKey>>& a, const std::optional<std::vector<EventKey>>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (a->size() != b->size()) return false;
  for (std::size_t i = 0; i < a->size(); ++i)
    if ((*a)[i].id != (*b)[i].id || (*a)[i].name != (*b)[i].name || (*a)[i].off != (*b)[i].off) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Text(data, size));
  try {
    (void)engine::ParseJson<ordered_json>(text).get<EventHandlerData>();
  } catch (const ordered_json::exception&) {
  }
  ConfigAuthData auth;
  try {
    auth = engine::ParseJson<ordered_json>(text).get<ConfigAuthData>();
  } catch (const ordered_json::exception&) {
    return 0;
  }
  const std::string path = (fuzz::DataDir() / "eventBatchConfig.json").string();
  JsonTextUtil::DeleteText({path});
  JsonTextUtil::WriteData(path,
                          ordered_json(auth).dump(-1, ' ', false, ordered_json::error_handler_t::replace));
  const auto kept = JsonTextUtil::ReadWholeText(path);
  FUZZ_CHECK(kept.has_value());
  const auto again = engine::ParseJson<ordered_json>(*kept).get<ConfigAuthData>();
  FUZZ_CHECK(again.intervalTime == auth.intervalTime && again.poolSize == auth.poolSize &&
             again.loginRetryCount == auth.loginRetryCount);
  FUZZ_CHECK(SameKeys(again.data, auth.data));
  return 0;
}
