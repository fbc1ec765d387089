/*
 * Checks that the command-line parser takes only cn and en for the language flag and that each
 * code maps to the language name used for the system.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

TEST(CommandLine, LangTakesCnOrEnAndRefusesAnythingElseNamingTheFlag) {
  struct Case {
    std::vector<std::string> args;
    const char* lang;  // null: refused
  };
  const Case cases[] = {
      {{"--lang", "cn"}, "cn"}, {{"--lang", "en"}, "en"}, {{"--lang", "fr"}, nullptr}, {{"--lang"}, nullptr}};
  for (const Case& c : cases) {
    const app::ParseResult parsed = app::ParseCommandLine(c.args);
    // A null lang marks a refused row: options must then be empty and the error must name the
    // flag. A bare "--lang" with no value ends here just as "fr" does.
    if (c.lang) {
      ASSERT_TRUE(parsed.options) << parsed.error;
      EXPECT_EQ(parsed.options->lang, c.lang);
    } else {
      EXPECT_FALSE(parsed.options);
      EXPECT_NE(parsed.error.find("--lang"), std::string::npos) << parsed.error;
    }
  }
  EXPECT_FALSE(app::ParseCommandLine({}).options->lang) << "without the flag the system decides";
  EXPECT_NE(app::Usage().find("--lang cn|en"), std::string::npos);
  EXPECT_EQ(app::SystemLanguageFor("cn"), "Chinese");
  EXPECT_EQ(app::SystemLanguageFor("en"), "English");
}

}  // namespace
