/*
 * Checks how the system language is chosen from the process's locale variables and from a language
 * set in code. Each test first creates a LocaleEnvironment, whose destructor undoes the test's
 * changes to the variables, even when an assertion returns early. The language set in code lies
 * outside that guard, so the test that sets it has to clear it itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Application.h"

namespace {

// The saved values pair with these names by index, and the array and both loops use a literal 4,
// so adding a name means changing those too.
constexpr const char* kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the locale variables for one case and puts the process's own back afterwards.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    // The value is copied because a later setenv may invalidate the pointer getenv returned. An
    // unset variable leaves its entry without a value, which the destructor turns back into an
    // unset.
    for (int i = 0; i < 4; ++i)
      if (const char* v = std::getenv(kLocaleVariables[i])) saved_[i] = v;
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < 4; ++i) Set(kLocaleVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  static void Set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }

 private:
  std::optional<std::string> saved_[4];
};

TEST(Application, TheSystemLanguageFollowsTheLocaleVariablesInGettextsOrder) {
  struct Case {
    const char *language, *all, *messages, *lang;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "zh_CN.UTF-8", "Chinese"},
      {nullptr, nullptr, "ja_JP.UTF-8", "zh_CN.UTF-8", "Japanese"},
      {nullptr, "ko_KR.UTF-8", "ja_JP.UTF-8", "zh_CN.UTF-8", "Korean"},
      {"zh_TW:en", nullptr, nullptr, "en_US.UTF-8", "Chinese"},
      {"", "", nullptr, "zh_CN.UTF-8", "Chinese"},  // empty variables do not count
      {nullptr, "C", nullptr, "zh_CN.UTF-8", "English"},
      {nullptr, nullptr, nullptr, nullptr, "English"},
  };
  // One guard serves the whole table, since each case sets or unsets all four variables and
  // inherits nothing from the case before.
  LocaleEnvironment restore;
  for (const Case& c : cases) {
    LocaleEnvironment::Set("LANGUAGE", c.language);
    LocaleEnvironment::Set("LC_ALL", c.all);
    LocaleEnvironment::Set("LC_MESSAGES", c.messages);
    LocaleEnvironment::Set("LANG", c.lang);
    EXPECT_EQ(engine::Application::systemLanguage(), c.expected) << (c.lang ? c.lang : "(no LANG)");
  }
}

TEST(Application, ASetLanguageWinsOverTheLocaleUntilItIsCleared) {
  LocaleEnvironment restore;
  LocaleEnvironment::Set("LANGUAGE", nullptr);
  LocaleEnvironment::Set("LC_ALL", nullptr);
  LocaleEnvironment::Set("LC_MESSAGES", nullptr);
  LocaleEnvironment::Set("LANG", "en_US.UTF-8");
  engine::Application::SetSystemLanguage("Chinese");
  EXPECT_EQ(engine::Application::systemLanguage(), "Chinese");
  engine::Application::SetSystemLanguage("");
  EXPECT_EQ(engine::Application::systemLanguage(), "English");
}

}  // namespace
