/*
 * Parses small JSON documents into configuration records with ParseRecord and checks what comes
 * out. Its result converts to true on success and then holds the record. On failure it converts to
 * false and error holds the message, which is why the tests assert the result before they read the
 * record. The cases cover defaults for absent keys, exact key matching, refusal of wrong types,
 * the splitting of placement lists, and a trip from record to JSON and back.
 */
#include <gtest/gtest.h>

#include "sdk/config/records/AdConfig.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/config/records/IosUpdateConfig.h"
#include "sdk/config/records/RedPacketGameConfig.h"

namespace {

using VexoGames::Config::AdConfig;
using VexoGames::Config::DefaultGameConfig;
using VexoGames::Config::ParseRecord;
using VexoGames::Config::RedPacketGameConfig;

// Parsing starts from a constructed record and overwrites it with the keys found, so "{}" exposes
// the constructor values. A changed default fails here even when no document mentions the field.
TEST(GameConfigRecords, AnEmptyDocumentGivesTheConstructorDefaults) {
  const auto parsed = ParseRecord<DefaultGameConfig>("{}");
  ASSERT_TRUE(parsed) << parsed.error;
  // Reading through the interface checks that the getters return the same defaults as the concrete
  // record would.
  const VexoGames::Config::IGameConfig& c = *parsed.record;
  EXPECT_EQ(c.getUserLabel(), "UserA");
  EXPECT_EQ(c.getLabelRatio(), 100);
  EXPECT_EQ(c.getAdLoadInterval(), 4);
  EXPECT_FALSE(c.shouldPreloadAdBeforeShow());
  EXPECT_FALSE(c.shouldOpenErrorReport());
  EXPECT_DOUBLE_EQ(c.shouldOpenDataTrackerProbability(), 1.0);
  EXPECT_EQ(c.getReenterAdTime(), 3);
  EXPECT_EQ(c.getOpenRedTimes(), 5);
  EXPECT_EQ(c.getTrackIOInit(), 0);
  // Optional nested parts stay absent when their key is missing; they are not filled with a
  // default object.
  EXPECT_FALSE(c.getAtadInfoParameters().has_value());
  EXPECT_FALSE(c.getTrackIoConfig().has_value());
  EXPECT_TRUE(parsed.record->showUserAgreement);

  const auto ad = ParseRecord<AdConfig>("{}");
  ASSERT_TRUE(ad) << ad.error;
  EXPECT_FALSE(ad.record->adID.has_value());
  EXPECT_TRUE(ad.record->enableReenterAd);
  EXPECT_EQ(ad.record->reportInterval, 60);
  EXPECT_EQ(ad.record->bannerAutoSwitchInterval, 30);
  EXPECT_FLOAT_EQ(ad.record->defaultRewardPrice, 10.0f);
  EXPECT_EQ(ad.record->PercentWeight(), 1);
  EXPECT_TRUE(ad.record->serverReward);

  const auto track = ParseRecord<TrackIoConfig>("{}");
  ASSERT_TRUE(track) << track.error;
  EXPECT_EQ(track.record->getTrackRV10Condition(), 1);
  EXPECT_DOUBLE_EQ(track.record->getTrackIORV10Ecpm(), 50.0);
  EXPECT_EQ(track.record->getTrackIOInitEval(), "");
  EXPECT_TRUE(track.record->getVexoReYunTrackerUrl().ends_with("/ocean"));

  const auto update = ParseRecord<IosUpdateConfig>("{}");
  ASSERT_TRUE(update) << update.error;
  EXPECT_EQ(update.record->newVersion, "0.0");
  EXPECT_EQ(update.record->updateTitle, "更新版本");
}

TEST(GameConfigRecords, KeysMapByExactNameAndUnknownOrNullKeysChangeNothing) {
  // Two keys differ in the case of the first letter and one is explicitly null. The
  // redPacketConfig key is present too, although it is not one this test reads from
  // DefaultGameConfig.
  const auto parsed = ParseRecord<DefaultGameConfig>(R"({
    "adLoadInterval": 9, "AdLoadInterval": 1, "openAH": true, "labelRatio": null,
    "redPacketConfig": {"isOpenRedEnvelope": true},
    "trackIoConfig": {"RV10Eval": [" times >= 3", " contribution", " conditionTimes > 1"], "RV10Ecpm": 80},
    "atadInfoParameters": ["network", "ecpm"]})");
  ASSERT_TRUE(parsed) << parsed.error;
  const auto& c = *parsed.record;
  EXPECT_EQ(c.adLoadInterval, 9);  // the key of another case is someone else's
  EXPECT_TRUE(c.openAH);
  EXPECT_EQ(c.userLabel, "UserA");
  // A null leaves the default of 100 in place, just as a missing key would.
  EXPECT_EQ(c.labelRatio, 100);
  ASSERT_TRUE(c.trackIoConfig.has_value());
  // List texts keep their leading blank, so code that compares these conditions has to allow for
  // it.
  EXPECT_EQ(c.trackIoConfig->RV10Eval->at(2), " conditionTimes > 1");
  EXPECT_DOUBLE_EQ(c.trackIoConfig->RV10Ecpm, 80.0);
  // A nested record keeps its own defaults too: RV10Ecpm was given as 80, RV10Condition was not
  // given and stays 1.
  EXPECT_EQ(c.trackIoConfig->RV10Condition, 1);
  EXPECT_EQ(c.atadInfoParameters, (std::vector<std::string>{"network", "ecpm"}));

  const auto red = ParseRecord<RedPacketGameConfig>(R"({"redPacketConfig": {"isOpenRedEnvelope": true}})");
  ASSERT_TRUE(red) << red.error;
  ASSERT_TRUE(red.record->redPacketConfig.has_value());
  EXPECT_TRUE(red.record->redPacketConfig->isOpenRedEnvelope);
  // The nested object sets one flag; this one and the float below come from the defaults of the
  // nested record.
  EXPECT_TRUE(red.record->redPacketConfig->isForceOpenRed);
  EXPECT_FLOAT_EQ(red.record->redPacketConfig->red3_888InterVideoMinPiece, 0.01525f);
  EXPECT_EQ(red.record->userLabel, "UserA");
}

// One bad value fails the whole document; no partly filled record is reported as a success.
TEST(GameConfigRecords, AValueOfTheWrongTypeFailsTheDocumentAndNamesTheKey) {
  struct Case {
    const char* document;
    // Nested keys are joined with a dot and list positions are added in brackets from zero, as in
    // atadInfoParameters[1] for the second element.
    const char* path;  // where the error message must point
  };
  // Conversions are strict: 1 is no boolean, true is no number, 12.5 has a fraction, and
  // 3000000000 lies above 2147483647, the largest signed 32-bit value.
  const Case cases[] = {
      {R"({"openAH": "true"})", "openAH"},
      {R"({"openAH": 1})", "openAH"},
      {R"({"labelRatio": true})", "labelRatio"},
      {R"({"labelRatio": 12.5})", "labelRatio"},
      {R"({"labelRatio": 3000000000})", "labelRatio"},
      {R"({"userLabel": 7})", "userLabel"},
      {R"({"atadInfoParameters": ["a", 2]})", "atadInfoParameters[1]"},
      {R"({"atadInfoParameters": "a"})", "atadInfoParameters"},
      {R"({"trackIoConfig": {"RV10Ecpm": "high"}})", "trackIoConfig.RV10Ecpm"},
      {R"({"trackIoConfig": []})", "trackIoConfig"},
      {R"([])", ""},
      {R"({"openAH": tru})", ""},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseRecord<DefaultGameConfig>(c.document);
    EXPECT_FALSE(parsed) << c.document;
    // Searching for an empty path finds it at position 0, so the last two rows check the failure
    // itself and accept any message.
    EXPECT_NE(parsed.error.find(c.path), std::string::npos) << c.document << " -> " << parsed.error;
  }
  // An integral number written as a float is still an integer.
  EXPECT_EQ(ParseRecord<DefaultGameConfig>(R"({"labelRatio": 30.0})").record->labelRatio, 30);
}

// Splitting yields one piece more than there are commas: "a,,b" has two commas and gives three
// pieces, and an empty text gives one empty piece, not an empty list.
TEST(GameConfigRecords, AdConfigSplitsPlacementListsKeepingEmptyPieces) {
  struct Case {
    const char* text;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"a,b", {"a", "b"}}, {"a,,b", {"a", "", "b"}}, {",a", {"", "a"}}, {"", {""}}, {"a,", {"a", ""}}};
  for (const auto& c : cases) {
    AdConfig ad;
    ad.rewardID = c.text;
    ad.interstitialID = c.text;
    EXPECT_EQ(ad.getRewardIDs(), c.ids) << c.text;
    EXPECT_EQ(ad.getInterstitialIDs(), c.ids) << c.text;
  }
  // Zero and negative timeouts both count as not set; the check turns true from 1 upwards.
  for (const auto& [timeout, expected] : {std::pair{0, false}, {-5, false}, {1, true}}) {
    AdConfig ad;
    ad.loadTimeout = timeout;
    EXPECT_EQ(ad.checkLoadTimeout(), expected) << timeout;
  }
}

TEST(GameConfigRecords, AnAdConfigWrittenAsJsonReadsBackTheSame) {
  AdConfig ad;
  ad.adID = "Debug";
  ad.enableReward = true;
  ad.rewardID = "r1,r2";
  ad.loadTimeout = 8;
  ad.defaultInterPrice = 2.5f;
  ad.atadInfoParameters = std::vector<std::string>{"ecpm"};
  // The conversion to Json writes unset optionals as null and includes fields left at their
  // defaults, as the next two checks show.
  const VexoGames::Config::Json written = ad;
  EXPECT_TRUE(written.at("subAdID").is_null());
  EXPECT_EQ(written.at("percentWeight"), 1);

  const auto back = ParseRecord<AdConfig>(written.dump());
  ASSERT_TRUE(back) << back.error;
  // Comparing the two JSON forms covers all written fields at once. The nulls survive the trip
  // because a null key leaves its optional absent, which is then written as null again.
  EXPECT_EQ(VexoGames::Config::Json(*back.record), written);
}

}  // namespace
