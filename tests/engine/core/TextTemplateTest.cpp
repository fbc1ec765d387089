/*
 * Checks that FillTemplate puts in values by number in a single pass; "{{0}}" becomes "{1.2}" as
 * doubled braces are no escape, and "{2}" stays because just two values are given.
 */
#include <gtest/gtest.h>

#include "engine/core/TextTemplate.h"

TEST(TextTemplate, FillsNumberedPlaceholdersAndLeavesEveryOtherBraceAsWritten) {
  const struct {
    const char* text;
    const char* filled;
  } cases[] = {
      {"v={0}&t={1}", "v=1.2&t=99"},
      {"{1}{0}{1}", "991.299"},
      {"{0:x>300000000}", "{0:x>300000000}"},
      {"{2} {} {{0}} {0", "{2} {} {1.2} {0"},
      {"{", "{"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::FillTemplate(c.text, {"1.2", "99"}), c.filled) << c.text;
  EXPECT_EQ(engine::FillTemplate("{0}", {"{1}", "x"}), "{1}");  // values are not filled again
}
