/*
 * Covers two ways of reading records: scrambled files written by JsonTextUtil, and the
 * configuration document read by GameConfigHelper. A record is turned into JSON, scrambled with a
 * key, encoded as Base64 and appended to a file, and the readers undo these steps in reverse. The
 * tests also damage files and documents to check that bad input is skipped or gives an absent
 * result instead of an exception.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/config/records/JsonTextUtil.h"
#include "tests/sdk/config/ConfigTestSupport.h"
#include "tests/support/ProcessState.h"

namespace {

using VexoGames::Config::Json;

// A small record for the file tests. The two conversion functions below must stay in its
// namespace, because the JSON library finds them through the type of their argument.
struct Event {
  std::string name;
  int value = 0;
};
void from_json(const Json& j, Event& e) {
  VexoGames::Config::ReadField(j, "name", e.name);
  VexoGames::Config::ReadField(j, "value", e.value);
}
void to_json(Json& j, const Event& e) {
  j = Json{{"name", e.name}, {"value", e.value}};
}

// Reads in binary mode so that line endings are compared byte for byte. A file that cannot be
// opened gives an empty text.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives a test its own directory and a log capture. Members are built in order, so the directory
// exists before the capture starts.
class RecordFiles : public ::testing::Test {
 protected:
  std::string PathOf(const char* name) const { return (dir.path() / name).string(); }
  testing_support::TempDir dir;
  sdk_config_testing::LogCapture log;
};

TEST_F(RecordFiles, TwoAddsGiveTwoScrambledLinesSeparatedByAnEmptyLineReadBackInOrder) {
  const std::string file = PathOf("eventBatch.json");
  JsonTextUtil::Add(file, Event{"a", 1});
  JsonTextUtil::Add(file, Event{"b", 2});
  // The expected text is built from compact JSON in this key order; blanks or another order would
  // change the scrambled bytes.
  const std::string first =
      JsonTextUtil::EncryptNew(R"({"name":"a","value":1})", JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY);
  const std::string second =
      JsonTextUtil::EncryptNew(R"({"name":"b","value":2})", JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY);
  // Every record is closed by two line breaks, the last one included, so a further record can
  // simply be appended.
  EXPECT_EQ(contents(file), first + "\n\n" + second + "\n\n");
  EXPECT_TRUE(log.Has("===========Save data success. textPath:" + file));

  const auto events = JsonTextUtil::ReadTextDataArray<Event>(file);
  ASSERT_TRUE(events.has_value());
  ASSERT_EQ(events->size(), 2u);
  EXPECT_EQ((*events)[0].name, "a");
  EXPECT_EQ((*events)[1].value, 2);
}

TEST_F(RecordFiles, TheScrambleIsAKeyedXorUnderBase64) {
  // '{' ^ '1', '}' ^ '2' = "J", "O".
  EXPECT_EQ(JsonTextUtil::EncryptNew("{}", "12"), "Sk8=");
  // This fixed result ties down both the key and the method. If either changes, files written
  // earlier can no longer be read, even though the round trips below would still pass.
  EXPECT_EQ(JsonTextUtil::EncryptNew(R"({"name":"a"})", JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY),
            "QxFeU1xTFg8bVhpO");
  // Applying the same XOR twice restores the text. The four-character key repeats over longer
  // texts, and the cases include an empty text and multi-byte characters.
  for (const char* text : {"", "x", R"({"k":"中文","n":[1,2,3]})", "a longer text than the ten-digit key"})
    EXPECT_EQ(JsonTextUtil::DecryptNew(JsonTextUtil::EncryptNew(text, "4711"), "4711"), text);
  // Decoding directly throws on bad input; the file readers turn this into a logged skip.
  EXPECT_THROW(JsonTextUtil::DecryptNew("not base64!", "4711"), std::invalid_argument);
}

TEST_F(RecordFiles, MissingFilesAndEmptyWritesLeaveNothingBehind) {
  const std::string file = PathOf("none.json");
  EXPECT_FALSE(JsonTextUtil::ReadTextDataArray<Event>(file).has_value());
  EXPECT_FALSE(JsonTextUtil::ReadTextData<Event>(file).has_value());
  // An empty text or an empty path makes the write do nothing, so no empty file is created.
  JsonTextUtil::WriteData(file, "");
  JsonTextUtil::WriteData("", "{}");
  EXPECT_FALSE(JsonTextUtil::IsHas(file));

  JsonTextUtil::WriteData(file, "{}");
  EXPECT_TRUE(JsonTextUtil::IsHas(file));
  // A file in the list that does not exist is passed over without an error.
  JsonTextUtil::DeleteText({file, PathOf("never-there.json")});
  EXPECT_FALSE(JsonTextUtil::IsHas(file));
}

TEST_F(RecordFiles, ACorruptLineIsLoggedAndSkippedAndTheOthersStillRead) {
  const std::string file = PathOf("eventBatch.json");
  JsonTextUtil::Add(file, Event{"a", 1});
  // Two kinds of damage: the first line is not Base64, the second decodes to JSON that breaks off.
  // The temporary stream closes at the end of the statement, before Add opens the file again.
  std::ofstream(file, std::ios::app) << "@@not-base64@@\n\n"
                                     << JsonTextUtil::EncryptNew("[1, 2",
                                                                 JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY)
                                     << "\n\n";
  JsonTextUtil::Add(file, Event{"b", 2});

  const auto events = JsonTextUtil::ReadTextDataArray<Event>(file);
  ASSERT_TRUE(events.has_value());
  ASSERT_EQ(events->size(), 2u);
  EXPECT_EQ((*events)[0].name, "a");
  EXPECT_EQ((*events)[1].name, "b");
  // One warning for each damaged line, and none for the good ones.
  EXPECT_EQ(log.Count("skipped unreadable record", engine::LogType::Warning), 2);
}

TEST_F(RecordFiles, ATornLastLineIsSkippedAndTheNextRecordStillLands) {
  const std::string file = PathOf("eventBatch.json");
  JsonTextUtil::Add(file, Event{"a", 1});
  // This record is 24 bytes of JSON and so 32 characters of Base64. Cutting seven bytes removes
  // both line breaks and five characters, leaving 27, which is no multiple of four and cannot
  // decode.
  JsonTextUtil::Add(file, Event{"bb", 22});
  // A kill in the middle of the second write: the file ends inside its Base64 text.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 7);

  auto events = JsonTextUtil::ReadTextDataArray<Event>(file);
  ASSERT_TRUE(events.has_value());
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ((*events)[0].name, "a");

  // The file now ends without a line break. Add has to start the record on a line of its own, or
  // it would merge with the torn text and be lost with it.
  JsonTextUtil::Add(file, Event{"c", 3});
  events = JsonTextUtil::ReadTextDataArray<Event>(file);
  ASSERT_TRUE(events.has_value());
  ASSERT_EQ(events->size(), 2u);
  EXPECT_EQ((*events)[1].name, "c");
}

TEST_F(RecordFiles, AOneRecordFileIsReadWholeIgnoringLineBreaksInTheBase64) {
  const std::string file = PathOf("eventBatchConfig.json");
  std::string line =
      JsonTextUtil::EncryptNew(R"({"name":"login","value":7})", JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY);
  // The break falls after two complete groups of four. Reading line by line would see two
  // fragments here, whereas ReadTextData takes the file as one record.
  line.insert(8, "\r\n");
  std::ofstream(file, std::ios::binary) << line << "\n\n";
  const auto event = JsonTextUtil::ReadTextData<Event>(file);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->value, 7);

  // Opening without append replaces the old content, so the unreadable text is all the file holds.
  std::ofstream(file, std::ios::binary) << "%%%";
  EXPECT_FALSE(JsonTextUtil::ReadTextData<Event>(file).has_value());
  EXPECT_TRUE(log.Has("skipped unreadable record"));
}

// Runs on fresh process state so that the readers do not answer from an earlier test.
class LocalReaders : public ::testing::Test, private testing_support::FreshProcessState {};

TEST_F(LocalReaders, TheShippedDocumentGivesItsFirstEntryAndItsFirstAdNetwork) {
  using VexoGames::Config::GameConfigHelper;
  EXPECT_FALSE(GameConfigHelper::GetLocalAdConfigJson().empty());
  const Json first = Json::parse(GameConfigHelper::GetLocalConfig());
  EXPECT_EQ(first.at("userLabel"), "UserA");
  // The entry is returned as a single line of JSON.
  EXPECT_EQ(GameConfigHelper::GetLocalConfig().find('\n'), std::string::npos);

  const auto ad = GameConfigHelper::GetLocalAdConfig();
  ASSERT_TRUE(ad.has_value());
  EXPECT_EQ(ad->adID, "Debug");
  // Two identifiers mean that the shipped text holds one comma; the check below needs a positive
  // load timeout.
  EXPECT_EQ(ad->getRewardIDs().size(), 2u);
  EXPECT_TRUE(ad->checkLoadTimeout());
}

TEST_F(LocalReaders, EveryFailureOfTheShippedDocumentGivesEmptyOrAbsent) {
  using VexoGames::Config::GameConfigHelper;
  // The two readers fail separately: hasFirstEntry tells whether the configuration text is still
  // available when the ad configuration is not. The last row, for instance, has an entry but a
  // text where a boolean belongs.
  struct Case {
    const char* document;  // null: no resource at all
    bool hasFirstEntry;
  };
  const Case cases[] = {
      {nullptr, false},
      {"{not json", false},
      {R"({"configs": []})", false},
      {R"({"configs": [{"userLabel": "UserA"}]})", true},
      {R"({"configs": [{"adConfigs": []}]})", true},
      {R"({"configs": [{"adConfigs": [{"enableReward": "yes"}]}]})", true},
  };
  for (const auto& c : cases) {
    // Built anew for each row, so a document from the row before cannot be found.
    sdk_config_testing::ScopedAssets assets;
    if (c.document) assets.Write("Configs/GameConfig/GameConfig.json", c.document);
    // Makes the helper start over; a result kept from the previous row would hide what this
    // document gives.
    GameConfigHelper::ResetForTests();
    // Streaming a null character pointer is undefined, so the missing document gets a word of its
    // own.
    const char* shown = c.document ? c.document : "missing";
    EXPECT_FALSE(GameConfigHelper::GetLocalAdConfig().has_value()) << shown;
    EXPECT_EQ(GameConfigHelper::GetLocalConfig().empty(), !c.hasFirstEntry) << shown;
  }
}

}  // namespace
