/*
 * Checks the static helpers of GameUtils against fixed inputs and known answers: time and version
 * text, digests, Base64, flat JSON, weighted draws, calendar days and identity numbers. Most of
 * these are plain calls with no state in between. The random draws depend on the engine's seed,
 * the local time test on the TZ variable, and the identifier tests on PlayerPrefs and on the
 * device callback in SdkServices, so these set up their state before they call.
 */
#include <cstdlib>
#include <ctime>
#include <regex>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/config/core/GameUtils.h"
#include "sdk/config/core/SdkServices.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ProcessState.h"

namespace {

using VexoGames::Utils::DateTime;
using VexoGames::Utils::GameUtils;
using VexoGames::Utils::StringMap;
using VexoGames::Utils::TextEncoding;
using namespace std::chrono;

TEST(GameUtils, FormatLeftTimePadsEachPartToTwoDigits) {
  // 3723000 ms are 3723 s, which is 1 h, 2 min and 3 s. Milliseconds are cut off, not rounded, so
  // 59999 gives 59 seconds, and hours may grow past two digits because there is no day part.
  const std::pair<std::int64_t, const char*> cases[] = {{3723000, "01:02:03"},
                                                        {0, "00:00:00"},
                                                        {100 * GameUtils::HOUR_IN_MILLIS, "100:00:00"},
                                                        {59999, "00:00:59"},
                                                        {600000, "00:10:00"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(GameUtils::formatLeftTime(ms), text) << ms;
}

TEST(GameUtils, CompareVersionComparesDottedPartsAsNumbers) {
  struct Case {
    const char* one;
    const char* two;
    int result;
  };
  // Compared as text, "2.0" would sort after "10.0". Missing parts count as zero, so "1.0.0"
  // equals "1", while a leading blank and a negative part are accepted as numbers.
  const Case cases[] = {{"2.0", "10.0", -1}, {"1.0.1", "1.0", 1}, {"1.2", "1.2.0", 0}, {"1.10", "1.9", 1},
                        {"1.0.0", "1", 0},   {" 3", "3", 0},      {"1.-1", "1.0", -1}, {"0.9.9", "1.0", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(GameUtils::compareVersion(c.one, c.two), c.result) << c.one << " " << c.two;
  // Empty parts, trailing letters and a number too large for an int are all reported with the same
  // exception type. A std::out_of_range from a standard conversion would not satisfy this check.
  for (const char* bad : {"1.a", "1..2", "", "1.2b", "1.99999999999"})
    EXPECT_THROW(GameUtils::compareVersion(bad, "1.0"), std::invalid_argument) << bad;
}

TEST(GameUtils, Md5MatchesThePublishedDigests) {
  struct Case {
    const char* input;
    const char* digest;
  };
  const Case cases[] = {{"a", "0cc175b9c0f1b6a831c399e269772661"},
                        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
                        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"}};
  for (const auto& c : cases) EXPECT_EQ(GameUtils::MD5Encrypt(c.input), c.digest) << c.input;
  // An empty input has no digest here: the result is absent instead of the well-known MD5 of zero
  // bytes.
  EXPECT_FALSE(GameUtils::MD5Encrypt("").has_value());
  EXPECT_FALSE(GameUtils::MD5Encrypt("", 16).has_value());
  // The 16 character form is the middle of the full digest: drop the first eight characters,
  // 90015098, and the last eight, 28e17f72.
  EXPECT_EQ(GameUtils::MD5Encrypt("abc", 16), "3cd24fb0d6963f7d");
  EXPECT_EQ(GameUtils::MD5Encrypt("abc", 32), "900150983cd24fb0d6963f7d28e17f72");
  // The digest depends on the bytes the text is encoded to. Unicode means UTF-16 with the low byte
  // first, so "abc" is hashed as 61 00 62 00 63 00; the big endian form swaps each pair and gives
  // another digest.
  EXPECT_EQ(GameUtils::MD5Encrypt("abc", TextEncoding::Unicode), "ce1473cf80c6b3fda8e3dfc006adc315");
  EXPECT_EQ(GameUtils::MD5Encrypt("abc", TextEncoding::BigEndianUnicode), "fc48464a2559ee604be70382c39c6687");
  EXPECT_EQ(GameUtils::MD5Encrypt("中文", TextEncoding::Unicode), "73c6c8cd2f94355ef015e5265d5e65b1");
  // ASCII cannot represent these two characters, yet the call still gives a digest instead of
  // failing.
  EXPECT_EQ(GameUtils::MD5Encrypt("中文", TextEncoding::ASCII), "ea03fcb8c47822bce772cf6c07d0ebbb");
}

TEST(GameUtils, Base64MatchesTheStandardVectorsAndRefusesWhatIsNotBase64) {
  // Lengths from zero to six cover every remainder modulo three, and with it no padding, one "="
  // and two.
  const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : cases) {
    const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
    EXPECT_EQ(GameUtils::Base64Encode(bytes), encoded);
    EXPECT_EQ(GameUtils::Base64Decode(encoded), bytes) << encoded;
  }
  const std::string foobar = "foobar";
  // Line breaks inside and after the text are skipped, so wrapped Base64 decodes to the same
  // bytes.
  EXPECT_EQ(GameUtils::Base64Decode("Zm9v\r\nYmFy\n"),
            std::vector<std::uint8_t>(foobar.begin(), foobar.end()));
  // The rejected texts show an incomplete group of four, padding before the end of a group, a
  // character outside the alphabet, too much padding, and a control character, which is not
  // skipped as line breaks are.
  for (const char* bad : {"Zm9", "Zm=v", "Zm9v!", "Z===", "Zm9vYmFy\x01"})
    EXPECT_FALSE(GameUtils::Base64Decode(bad).has_value()) << bad;
}

TEST(GameUtils, DictionaryToJsonWritesFlatPairsInInsertionOrderUnescaped) {
  // "b" is inserted before "a" so that a map sorting its keys would fail the comparison.
  StringMap dict;
  dict["b"] = "2";
  dict["a"] = "1";
  EXPECT_EQ(GameUtils::DictionaryToJson(dict), R"({"b": "2","a": "1"})");
  EXPECT_EQ(GameUtils::DictionaryToJson({}), "{}");
  // Values are copied as they are, inner quotes included, and an absent value is written as an
  // empty text.
  StringMap odd;
  odd["q"] = "say \"hi\"";
  odd["none"] = std::nullopt;
  EXPECT_EQ(GameUtils::DictionaryToJson(odd), R"({"q": "say "hi"","none": ""})");
}

TEST(GameUtils, JsonToDictionaryGivesTheTextOfEachTopLevelValue) {
  // Values arrive as text whatever their JSON type. Booleans become "True" and "False" with a
  // capital, so comparing them with JSON's own "true" would not match.
  const auto dict = GameUtils::JsonToDictionary(R"({"s": "x", "n": 12, "f": 1.5, "b": true, "off": false})");
  EXPECT_EQ(dict.at("s"), "x");
  EXPECT_EQ(dict.at("n"), "12");
  EXPECT_EQ(dict.at("f"), "1.5");
  EXPECT_EQ(dict.at("b"), "True");
  EXPECT_EQ(dict.at("off"), "False");
  EXPECT_ANY_THROW(GameUtils::JsonToDictionary("{oops"));
  // A well-formed document whose root is not an object is refused like a malformed one.
  EXPECT_ANY_THROW(GameUtils::JsonToDictionary("[1, 2]"));
}

TEST(GameUtils, WeightRandomDrawsInProportionToTheWeights) {
  // A fixed seed makes the draws repeat from run to run.
  engine::Random::InitState(7);
  // An entry of weight zero must not be drawn, which leaves index 1 as the sole answer in all 200
  // tries.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(GameUtils::WeightRandom(std::vector<int>{0, 5, 0}), 1);
  // With no entries, or with weights that sum to zero, there is nothing to draw and the answer is
  // -1. Callers must check for it before they use the result as an index.
  EXPECT_EQ(GameUtils::WeightRandom(std::vector<int>{}), -1);
  EXPECT_EQ(GameUtils::WeightRandom(std::vector<int>{0, 0}), -1);
  int first = 0;
  constexpr int draws = 4000;
  // Each draw of index 0 adds one. Its expected share is 1 / (1 + 3) = 0.25, and with 4000 draws
  // the standard deviation is about 0.007, so the tolerance of 0.03 is more than four times that.
  for (int i = 0; i < draws; ++i) first += GameUtils::WeightRandom(std::vector<int>{1, 3}) == 0;
  EXPECT_NEAR(first / static_cast<double>(draws), 0.25, 0.03);
}

TEST(GameUtils, DayHelpersWorkOnUtcCalendarDays) {
  EXPECT_FALSE(GameUtils::isSameDay(0));
  const auto now = GameUtils::CurrentTimeMillis();
  EXPECT_TRUE(GameUtils::isSameDay(now));
  EXPECT_FALSE(GameUtils::isSameDay(now - 2 * GameUtils::DAY_IN_MILLIS));
  const auto midnight =
      duration_cast<milliseconds>(floor<days>(system_clock::now()).time_since_epoch()).count();
  // Here zero does mean now: the result is the start of the current UTC day.
  EXPECT_EQ(GameUtils::getTodayZeroTime(0), midnight);
  // The time of day is 22:13:20.123, or 80000123 ms, and taking that away leaves 1699920000000.
  EXPECT_EQ(GameUtils::getTodayZeroTime(1700000000123), 1699920000000);

  const DateTime t = GameUtils::ConvertTimeMillis(1700000000123);
  EXPECT_EQ(GameUtils::TimeFormat(t), "2023/11/14 22:13:20");
  // Conversion to seconds drops the 123 ms.
  EXPECT_EQ(GameUtils::ToUnixTimestamp(t), 1700000000);
  EXPECT_EQ(GameUtils::TimeFormat(GameUtils::Jan1st1970), "1970/01/01 00:00:00");
  // These moments are two minutes apart but lie on different dates. Counting dates gives 1,
  // whereas dividing the elapsed time by 24 hours would give 0.
  const DateTime lateEvening = sys_days{2023y / 11 / 14} + 23h + 59min;
  const DateTime justAfter = sys_days{2023y / 11 / 15} + 1min;
  EXPECT_EQ(GameUtils::GetTimeIntervalDays(lateEvening, justAfter), 1);
  EXPECT_EQ(GameUtils::GetTimeIntervalDays(justAfter, lateEvening), -1);
}

TEST(GameUtils, LocalDateTimesFollowTheDeviceTimeZone) {
  const char* saved = std::getenv("TZ");
  // The value is copied before setenv runs, because a later change of the environment may
  // invalidate the pointer from getenv.
  const std::string previous = saved ? saved : "";
  setenv("TZ", "Asia/Shanghai", 1);
  // The C library has to be told to read TZ again before local time is asked for.
  tzset();
  const auto local = GameUtils::ToLocalDateTime(1700000000);
  // Shanghai is eight hours ahead of UTC, so 22:13:20 on the 14th becomes 06:13:20 on the 15th.
  // The next line turns the local time back into the original timestamp.
  EXPECT_EQ(GameUtils::TimeFormat(local), "2023/11/15 06:13:20");
  EXPECT_EQ(GameUtils::ToUnixTimestamp(local), 1700000000);
  // An unset variable and an empty one are different states, so each is restored in its own way.
  // The checks above do not abort the test, which lets this part run even when one of them fails.
  if (saved)
    setenv("TZ", previous.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(GameUtils, IdentityNumbersAreCheckedByRegionDateAndCheckCharacter) {
  // The final X may be in either case, and changing one digit before it breaks the match. 29
  // February passes for 2000 and fails for 1900, which was no leap year. The older 15 digit form
  // has a two-digit year and no check character, so 491231 is accepted and month 13 in 491331 is
  // not.
  const std::pair<const char*, bool> cases[] = {{"11010519491231002X", true},
                                                {"11010519491231002x", true},
                                                {"11010519491231003X", false},
                                                {"320102200002291235", true},
                                                {"110105190002291239", false},
                                                {"99010519491231002X", false},
                                                {"01010519491231002X", false},
                                                {"110105491231002", true},
                                                {"110105491331002", false},
                                                {"1101054912310", false},
                                                {"", false},
                                                {"11010519491231002Y", false}};
  for (const auto& [id, valid] : cases) EXPECT_EQ(GameUtils::IsIDCard(id), valid) << id;
}

TEST(GameUtils, CapitializeRaisesOnlyTheFirstLetter) {
  EXPECT_EQ(GameUtils::Capitialize(""), "");
  EXPECT_EQ(GameUtils::Capitialize("debug"), "Debug");
  // The rest of the word keeps its case, so the inner capital survives.
  EXPECT_EQ(GameUtils::Capitialize("topOn"), "TopOn");
  EXPECT_EQ(GameUtils::Capitialize("Debug"), "Debug");
}

// Combines the engine fixture with fresh process state for the tests that store identifiers. Bases
// are built in the order listed, so the engine fixture is set up first and torn down last.
class GameUtilsIdentifiers : public testing_support::EngineFixture,
                             private testing_support::FreshProcessState {};

TEST_F(GameUtilsIdentifiers, TheUdidIsMadeOnceAndKeptAcrossARestart) {
  const std::string udid = GameUtils::GetUDID();
  // The first part has the shape of a random UUID: the 4 marks its version and one of 8, 9, a or b
  // its variant. A dash and 13 digits follow, which makes 50 characters.
  EXPECT_TRUE(
      std::regex_match(udid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}-"
                                        "[0-9]{13}")))
      << udid;
  EXPECT_EQ(GameUtils::GetUDID(), udid);
  // Closing the preferences stands in for a restart, so the equal value below shows that the
  // identifier can be read back from storage.
  engine::PlayerPrefs::Close();
  EXPECT_EQ(GameUtils::GetUDID(), udid);
}

TEST_F(GameUtilsIdentifiers, TheAccountPrefersTheDeviceIdentifierAndOtherwiseKeepsItsOwn) {
  VexoGames::Config::SdkServices::SetDeviceIdfa([] { return std::string("android-id-1"); });
  EXPECT_EQ(GameUtils::GetAccount(), "android-id-1");
  // An identifier supplied by the device is returned without being stored as the account.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(GameUtils::AccountKey));

  // An empty answer from the device counts as none. An account of 32 hex digits without dashes is
  // then made, stored under AccountKey and returned again on the next call.
  VexoGames::Config::SdkServices::SetDeviceIdfa([] { return std::string(); });
  const std::string account = GameUtils::GetAccount();
  EXPECT_TRUE(std::regex_match(account, std::regex("[0-9a-f]{32}"))) << account;
  EXPECT_EQ(GameUtils::GetAccount(), account);
  EXPECT_EQ(engine::PlayerPrefs::GetString(GameUtils::AccountKey), account);
}

TEST_F(GameUtilsIdentifiers, TheUserLabelIsEmptyUntilStored) {
  EXPECT_EQ(GameUtils::GetUserLabel(), "");
  // The key is written out literally, which ties GetUserLabel to this exact name in the
  // preferences.
  engine::PlayerPrefs::SetString("userLabel", "UserB");
  EXPECT_EQ(GameUtils::GetUserLabel(), "UserB");
}

}  // namespace
