/*
 * Checks how Lang picks its language from the device locale, loads texts and names for it, and
 * falls back when something is absent. The tests go through On, which sets the locale and rebuilds
 * the singleton, because the table belongs to the instance. Some read the shipped assets; others
 * put a ScopedAssets in front and write the files they need before the table is built.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "sdk/config/texts/Lang.h"
#include "tests/sdk/config/ConfigTestSupport.h"
#include "tests/support/ProcessState.h"

namespace {

using VexoGames::i18n::Lang;

// Sets the device language for one test and builds the table afresh.
class LangTest : public ::testing::Test, private testing_support::FreshProcessState {
 protected:
  // The locale must be set before the instance is built again, and Depose is needed because
  // Instance would otherwise return the table of the previous language.
  Lang& On(const char* locale) {
    setenv("LANG", locale, 1);
    Lang::Depose();
    return Lang::Instance();
  }
};

TEST_F(LangTest, AnEnglishDeviceTranslatesKnownKeysAndShowsUnknownKeysAsThey) {
  Lang& lang = On("en_GB.UTF-8");
  EXPECT_EQ(lang.Language(), "en");
  EXPECT_EQ(lang.translate("炸弹"), "Bomb");
  EXPECT_EQ(lang.translate("吸取相同物体"), "Pulls equal balls together");
  // A key without an entry is its own translation, so missing texts show up as the key and not as
  // an empty label.
  EXPECT_EQ(lang.translate("没有这个词"), "没有这个词");
  ASSERT_TRUE(lang.LangNames().has_value());
  EXPECT_EQ(lang.LangNames()->names->front(), "Alex");
}

TEST_F(LangTest, AChineseDeviceKeepsTheChineseTexts) {
  Lang& lang = On("zh_CN.UTF-8");
  // The language code is "cn", not the "zh" of the locale.
  EXPECT_EQ(lang.Language(), "cn");
  EXPECT_EQ(lang.translate("炸弹"), "炸弹");
  EXPECT_EQ(lang.LangNames()->names->front(), "小明");
}

TEST_F(LangTest, EveryEnglishKeyHasAChineseEntry) {
  // Taken as a copy, since the next call to On replaces the instance this table belongs to.
  const auto english = On("en_US.UTF-8").localizedText;
  const auto chinese = On("zh_CN.UTF-8").localizedText;
  // Equal sizes together with the containment check below mean that both tables have the same
  // keys.
  EXPECT_EQ(english.size(), chinese.size());
  for (const auto& [key, text] : english) EXPECT_TRUE(chinese.contains(key)) << key;
}

TEST_F(LangTest, MissingFilesLeaveKeysUntranslatedAndNamesFallBackToEnglish) {
  sdk_config_testing::ScopedAssets assets;
  // No text file is written, and names exist for English alone, although the device is Chinese.
  assets.Write("Lang/name/en.json", R"({"names": ["Only"]})");
  Lang& lang = On("zh_CN.UTF-8");
  EXPECT_TRUE(lang.localizedText.empty());
  EXPECT_EQ(lang.translate("炸弹"), "炸弹");
  EXPECT_EQ(lang.LangNames()->names->front(), "Only");
  EXPECT_FALSE(lang.Font().has_value());
}

TEST_F(LangTest, ADuplicateKeyKeepsTheFirstTextAndIsLogged) {
  sdk_config_testing::ScopedAssets assets;
  sdk_config_testing::LogCapture log;
  // The language file must exist before On builds the table. Its fontPath names the asset written
  // next.
  assets.Write("Lang/en.json",
               R"({"fontPath": "new", "items": [{"key": "a", "value": "1"}, {"key": "a", "value": "2"}]})");
  assets.Write("new", "font bytes");
  Lang& lang = On("en_US.UTF-8");
  EXPECT_EQ(lang.translate("a"), "1");
  // The second entry is dropped but leaves a warning, so a duplicate in the texts can be found.
  EXPECT_TRUE(log.Has("occurs twice", engine::LogType::Warning));
  ASSERT_TRUE(lang.Font().has_value());
  EXPECT_EQ(lang.Font()->filename(), "new");
}

TEST(LangTextConfigRecord, ZeroSizesMeanKeepTheWidgetsOwn) {
  const auto parsed = VexoGames::Config::ParseRecord<VexoGames::i18n::LangTextConfig>(
      R"({"langName": "en", "bestFit": true})");
  ASSERT_TRUE(parsed) << parsed.error;
  // Zero comes from the absent keys, so a widget size is replaced just when the document gives
  // one.
  EXPECT_EQ(parsed.record->fontSize, 0);
  EXPECT_EQ(parsed.record->height, 0);
  EXPECT_TRUE(parsed.record->bestFit);
}

}  // namespace
