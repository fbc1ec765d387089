/*
 * Shows how a text widget is translated and restyled when the LangText component is added to it.
 * Each test picks a device language through the environment, builds a label whose text is the
 * lookup key, and compares the widget afterwards. The language must be chosen before the label is
 * built, because the component does its work as it is added.
 */
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "sdk/config/texts/Lang.h"
#include "sdk/uiframework/LangText.h"
#include "tests/sdk/config/ConfigTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ProcessState.h"

namespace {

using VexoGames::i18n::Lang;
using VexoGames::i18n::LangText;
using VexoGames::i18n::LangTextConfig;

// Language files with one key, and a real font shipped under the name "new".
class LangTextTest : public testing_support::EngineFixture, private testing_support::FreshProcessState {
 protected:
  // Only the English file names a font path, which is what separates the font results of the two
  // languages. The copied font keeps its real extension, so "new" is found as a file of a loadable
  // type.
  LangTextTest() {
    assets_.Write("Lang/en.json", R"({"fontPath": "new", "items": [{"key": "炸弹", "value": "Bomb"}]})");
    assets_.Write("Lang/cn.json", R"({"items": [{"key": "炸弹", "value": "炸弹"}]})");
    const auto font = engine::Font::DefaultFontPath();
    std::filesystem::copy_file(font, assets_.path() / ("new" + font.extension().string()));
  }

  // The variable is written before Depose, so the language chosen next is based on the new locale.
  void On(const char* locale) {
    setenv("LANG", locale, 1);
    Lang::Depose();
  }

  // A text widget 200 × 50 showing `key`, then its LangText.
  engine::Text& Widget(const std::string& key, std::vector<LangTextConfig> configs = {}) {
    engine::GameObject& object = engine::GameObject::Create("Label");
    // Text, size and rectangle are set before LangText is added; set later, they would overwrite
    // its changes.
    auto& text = object.AddComponent<engine::Text>();
    text.text = key;
    text.fontSize = 20;
    text.rectTransform().SetSizeDelta({200.0f, 50.0f});
    object.AddComponent<LangText>(std::move(configs));
    return text;
  }

 private:
  sdk_config_testing::ScopedAssets assets_;
};

TEST_F(LangTextTest, AnEnglishDeviceShowsTheTranslationInTheNewFontAndUnknownKeysAsThey) {
  On("en_US.UTF-8");
  engine::Text& known = Widget("炸弹");
  // A key missing from the language file is shown unchanged, yet the label still gets the
  // language's font.
  engine::Text& unknown = Widget("没有这个词");
  EXPECT_EQ(known.text, "Bomb");
  EXPECT_EQ(unknown.text, "没有这个词");
  ASSERT_NE(LangText::defaultFont(), nullptr);
  EXPECT_EQ(known.font, LangText::defaultFont());
  EXPECT_EQ(unknown.font, LangText::defaultFont()) << "one font for the whole process";
}

TEST_F(LangTextTest, AChineseDeviceKeepsTheWidgetsFont) {
  On("zh_CN.UTF-8");
  engine::Text& text = Widget("炸弹");
  EXPECT_EQ(text.text, "炸弹");
  EXPECT_EQ(text.font, nullptr);
  EXPECT_EQ(LangText::defaultFont(), nullptr);
}

TEST_F(LangTextTest, TheFirstConfigOfTheLanguageAdjustsTheWidget) {
  On("en_GB.UTF-8");
  // The "cn" entry is skipped although it comes first, and the second "en" entry is never reached:
  // size 12 or height 70 would reveal that it had been applied.
  engine::Text& keeps = Widget("炸弹", {{.langName = "cn", .bestFit = true, .fontSize = 30, .height = 90},
                                        {.langName = "en", .bestFit = true, .fontSize = 0, .height = 0},
                                        {.langName = "en", .bestFit = false, .fontSize = 12, .height = 70}});
  EXPECT_TRUE(keeps.resizeTextForBestFit);
  EXPECT_EQ(keeps.fontSize, 20) << "0 keeps the widget's size";
  EXPECT_EQ(keeps.rectTransform().sizeDelta(), glm::vec2(200.0f, 50.0f)) << "0 keeps the widget's height";

  engine::Text& sized = Widget("炸弹", {{.langName = "en", .bestFit = false, .fontSize = 16, .height = 80}});
  EXPECT_FALSE(sized.resizeTextForBestFit);
  EXPECT_EQ(sized.fontSize, 16);
  EXPECT_EQ(sized.rectTransform().sizeDelta(), glm::vec2(200.0f, 80.0f)) << "the width stays";
}

}  // namespace
