// The configuration document and its records, read from any text: the loader's parse either gives a group
// with variants to choose from or says why not, the shipped copy's readers give an entry or nothing, each
// record type reads the text or says why not, never crashing; a record that was read writes JSON that reads
// back to the same JSON.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/core/JsonParse.h"
#include "engine/core/Resources.h"
#include "sdk/config/records/AdConfig.h"
#include "sdk/config/records/BuildConfig.h"
#include "sdk/config/records/ConfigManager.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/config/records/IosUpdateConfig.h"
#include "sdk/config/records/RedPacketConfig.h"
#include "sdk/config/records/RedPacketGameConfig.h"
#include "sdk/config/records/TrackIoConfig.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {

using VexoGames::Config::Json;
using VexoGames::Config::ReadRecord;
using VexoGames::Config::RecordError;

template <class T>
void ReadsBackWhatItWrites(const Json& document) {
  T record;
  try {
    record = ReadRecord<T>(document);
  } catch (const RecordError& e) {
    FUZZ_CHECK(e.what()[0] != '\0');
    return;
  }
  const Json written = record;
  const Json again = ReadRecord<T>(written);
  FUZZ_CHECK(again == written);
}

template <class T>
void ChoosesAVariant(std::string_view text) {
  const auto group = VexoGames::Config::ParseConfigGroup<T>(text);
  FUZZ_CHECK(group.record.has_value() == group.error.empty());
  if (!group) return;
  FUZZ_CHECK(group.record->configs && !group.record->configs->empty());
  for (const char* label : {"UserA", "UserB", ""}) {
    const T& chosen = group.record->GetConfigByLabel(label);
    (void)chosen.getUserLabel();
  }
}

// The same text as the copy shipped with the app, which ads read before any remote document exists.
void ReadsAsTheShippedCopy(std::string_view text) {
  const auto file = fuzz::DataDir() / "assets" /
                    (std::string(VexoGames::Config::GameConfigHelper::LocalConfigPath) + ".json");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  VexoGames::Config::GameConfigHelper::ResetForTests();
  (void)VexoGames::Config::GameConfigHelper::GetLocalConfig();
  (void)VexoGames::Config::GameConfigHelper::GetLocalAdConfig();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietEngine();
  engine::Resources::SetAssetsDirectory(fuzz::DataDir() / "assets");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::Text(data, size);
  ChoosesAVariant<VexoGames::Config::DefaultGameConfig>(text);
  ChoosesAVariant<VexoGames::Config::RedPacketGameConfig>(text);
  ReadsAsTheShippedCopy(text);

  const Json document = engine::ParseJsonOrDiscarded<Json>(text);
  if (document.is_discarded()) return 0;
  ReadsBackWhatItWrites<VexoGames::Config::DefaultGameConfig>(document);
  ReadsBackWhatItWrites<VexoGames::Config::RedPacketGameConfig>(document);
  ReadsBackWhatItWrites<VexoGames::Config::AdConfig>(document);
  ReadsBackWhatItWrites<TrackIoConfig>(document);
  ReadsBackWhatItWrites<RedPacketConfig>(document);
  ReadsBackWhatItWrites<IosUpdateConfig>(document);
  ReadsBackWhatItWrites<VexoGames::BuildTools::Config::BuildConfig>(document);
  return 0;
}
