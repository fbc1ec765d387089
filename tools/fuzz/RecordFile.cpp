// Record files ("eventBatch.json", "eventBatchConfig.json") as a kill or a bad disk may leave them: any bytes
// as the file read as the records that can be read, a record appended to any such file reads back whole after
// them, and the scramble and Base64 undo themselves for any bytes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/config/core/GameUtils.h"
#include "sdk/config/records/JsonTextUtil.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {

using VexoGames::Config::Json;
using VexoGames::Utils::GameUtils;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = fuzz::Text(data, size);
  const std::string path = (fuzz::DataDir() / "eventBatch.json").string();
  fuzz::WriteFile(path, bytes);

  const auto before = JsonTextUtil::ReadRecordTexts(path);
  FUZZ_CHECK(before.has_value());
  (void)JsonTextUtil::ReadTextDataArray<Json>(path);
  (void)JsonTextUtil::ReadTextData<Json>(path);

  const std::string record = R"({"eventName":"level_up","eventTime":1700000000000})";
  JsonTextUtil::WriteData(path, record);
  const auto after = JsonTextUtil::ReadRecordTexts(path);
  FUZZ_CHECK(after.has_value() && after->size() == before->size() + 1);
  FUZZ_CHECK(std::equal(before->begin(), before->end(), after->begin()));
  FUZZ_CHECK(after->back() == record);

  try {
    (void)JsonTextUtil::DecryptNew(bytes, JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY);
  } catch (const std::invalid_argument&) {
  }
  const std::string scrambled = JsonTextUtil::EncryptNew(bytes, JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY);
  FUZZ_CHECK(JsonTextUtil::DecryptNew(scrambled, JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY) == bytes);
  const std::vector<std::uint8_t> raw(data, data + size);
  FUZZ_CHECK(JsonTextUtil::Conversion(JsonTextUtil::Conversion(raw, "k3y"), "k3y") == raw);
  const auto decoded = GameUtils::Base64Decode(GameUtils::Base64Encode(raw));
  FUZZ_CHECK(decoded && *decoded == raw);
  (void)GameUtils::Base64Decode(bytes);
  return 0;
}
