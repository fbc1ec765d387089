/*
 * Helpers the SDK shares: day and time arithmetic, MD5 and Base64, version comparison, stored
 * identifiers, weighted picks and ID card checks. Most work on their arguments alone; the
 * identifiers are kept in PlayerPrefs, so they stay the same between calls. The unnamed namespace
 * holds the parsing and encoding steps that the public methods build on. Failure is reported in
 * different ways: hashing and decoding return an empty optional, parsing throws, and the weighted
 * pick returns -1.
 */
#include "sdk/config/core/GameUtils.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <limits>
#include <random>
#include <stdexcept>
#include "engine/core/CharConv.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Digest.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Utf8.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/config/core/SdkServices.h"
#include "sdk/config/records/AppConfig.h"

namespace VexoGames::Utils {
namespace {

using namespace std::chrono;

std::string twoDigits(std::int64_t n) {
  return n < 10 ? fmt::format("0{}", n) : fmt::format("{}", n);
}

std::string formatFields(const year_month_day& date, const hh_mm_ss<milliseconds>& time) {
  // Milliseconds are dropped, not rounded, so 12:00:59.999 still prints as 12:00:59.
  return fmt::format("{:04}/{:02}/{:02} {:02}:{:02}:{:02}", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     time.hours().count(), time.minutes().count(), time.seconds().count());
}

// Local wall-clock fields to UTC seconds, as the C library's time zone sees them.
std::int64_t localToUtcSeconds(LocalDateTime t) {
  // Floor, not a cast, finds the day, so the time of day is not negative even for dates before
  // 1970.
  const auto day = floor<days>(t);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{floor<seconds>(t - day)};
  std::tm fields{};
  // std::tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
  fields.tm_year = static_cast<int>(date.year()) - 1900;
  fields.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  fields.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  fields.tm_hour = static_cast<int>(time.hours().count());
  fields.tm_min = static_cast<int>(time.minutes().count());
  fields.tm_sec = static_cast<int>(time.seconds().count());
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  fields.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&fields));
}

// Writes two lower-case digits per byte, high half first: 0xAF becomes "af".
std::string hex(const unsigned char* bytes, std::size_t n) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 15];
  }
  return out;
}

std::string md5Hex(std::string_view bytes) {
  const auto digest = engine::digest::Md5(bytes);
  return hex(digest.data(), digest.size());
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 for a character outside the alphabet, and that includes the padding sign '=';
// Base64Decode relies on this.
int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Turns UTF-8 text into the bytes of the chosen encoding, without a byte order mark. UTF-8 itself
// is passed on unchanged and is not decoded first.
std::string encodeText(std::string_view input, TextEncoding encoding) {
  if (encoding == TextEncoding::UTF8) return std::string(input);
  std::string out;
  auto unit16 = [&](unsigned u) {
    // Unicode means UTF-16 with the low byte first: 'A' gives 41 00. The other 16-bit encoding
    // gives 00 41.
    if (encoding == TextEncoding::Unicode) {
      out.push_back(static_cast<char>(u & 0xFF));
      out.push_back(static_cast<char>(u >> 8));
    } else {
      out.push_back(static_cast<char>(u >> 8));
      out.push_back(static_cast<char>(u & 0xFF));
    }
  };
  for (char32_t cp : engine::DecodeUtf8(input)) {
    switch (encoding) {
      case TextEncoding::ASCII:
        // A character outside ASCII becomes one question mark, however many UTF-8 bytes it had.
        out.push_back(cp < 0x80 ? static_cast<char>(cp) : '?');
        break;
      case TextEncoding::UTF32:
        // Low byte first, four bytes for each code point.
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((cp >> (8 * k)) & 0xFF));
        break;
      default:
        if (cp < 0x10000) {
          unit16(cp);
        } else {
          // Code points above 0xFFFF need a surrogate pair. U+1F600 leaves 0xF600 here; its upper
          // bits give 0xD83D and its lower ten give 0xDE00.
          const char32_t v = cp - 0x10000;
          unit16(0xD800 + (v >> 10));
          unit16(0xDC00 + (v & 0x3FF));
        }
    }
  }
  return out;
}

// int.Parse of one version part: blanks around, an optional sign, decimal digits.
int parseVersionPart(std::string_view part) {
  auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!part.empty() && isBlank(part.front())) part.remove_prefix(1);
  while (!part.empty() && isBlank(part.back())) part.remove_suffix(1);
  // from_chars accepts a minus but not a plus, so one plus is taken off here; a second plus, or
  // nothing after it, is refused.
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  if (part.empty() || part.front() == '+')
    throw std::invalid_argument("version part is not a number: \"" + std::string(part) + "\"");
  int value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // from_chars stops at the first character it cannot use, so the end is compared as well: "12a"
  // throws, and so does a number too large for int.
  if (ec != std::errc() || end != part.data() + part.size())
    throw std::invalid_argument("version part is not a number: \"" + std::string(part) + "\"");
  return value;
}

// The parts are views into text and are valid only as long as its characters are. "1..2" yields an
// empty middle part, which parseVersionPart rejects.
std::vector<std::string_view> splitAtDots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

// Empty text does not count as digits.
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool knownRegion(std::string_view code) {
  static constexpr std::array<std::string_view, 35> regions = {
      "11", "12", "13", "14", "15", "21", "22", "23", "31", "32", "33", "34",
      "35", "36", "37", "41", "42", "43", "44", "45", "46", "50", "51", "52",
      "53", "54", "61", "62", "63", "64", "65", "71", "81", "82", "91"};
  return std::find(regions.begin(), regions.end(), code) != regions.end();
}

// ok() knows month lengths and leap years: 29 February passes for 2024 and fails for 2023.
bool validDate(int y, unsigned m, unsigned d) {
  return y >= 1 && y <= 9999 && year_month_day{year{y}, month{m}, day{d}}.ok();
}

// Does no checking of its own. The callers pass at most four characters that allDigits has already
// accepted, so the value fits and the parse succeeds.
int number(std::string_view digits) {
  int v = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return v;
}

}  // namespace

std::int64_t GameUtils::CurrentTimeMillis() {
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

DateTime GameUtils::ConvertTimeMillis(std::int64_t timeInMillis) {
  return Jan1st1970 + milliseconds(timeInMillis);
}

bool GameUtils::isSameDay(std::int64_t timeInMillis) {
  // Zero stands for "no time recorded" and matches no day. Other times are compared by UTC day, so
  // the change comes at midnight UTC, not local midnight.
  if (timeInMillis == 0) return false;
  return floor<days>(ConvertTimeMillis(timeInMillis)) == floor<days>(system_clock::now());
}

// Gives the UTC midnight at or before the time, with 0 meaning now: 90,000,000 ms gives
// 86,400,000.
std::int64_t GameUtils::getTodayZeroTime(std::int64_t timeInMillis) {
  const DateTime t =
      timeInMillis == 0 ? ConvertTimeMillis(CurrentTimeMillis()) : ConvertTimeMillis(timeInMillis);
  return duration_cast<milliseconds>(floor<days>(t).time_since_epoch()).count();
}

// Counts midnights passed, not spans of 24 hours: from 23:59 to 00:01 is 1 day. The result is
// negative when now is on an earlier day than old.
int GameUtils::GetTimeIntervalDays(DateTime old, DateTime now) {
  return static_cast<int>((floor<days>(now) - floor<days>(old)).count());
}

// Counts the same way, but the days turn at local midnight.
int GameUtils::GetTimeIntervalDays(LocalDateTime old, LocalDateTime now) {
  return static_cast<int>((floor<days>(now) - floor<days>(old)).count());
}

std::string GameUtils::TimeFormat(DateTime time) {
  const auto day = floor<days>(time);
  return formatFields(year_month_day{day}, hh_mm_ss<milliseconds>{time - day});
}

std::string GameUtils::TimeFormat(LocalDateTime time) {
  const auto day = floor<days>(time);
  return formatFields(year_month_day{day}, hh_mm_ss<milliseconds>{time - day});
}

// Hours are not folded into days. With an hour of 3,600,000 ms, 90,061,000 ms gives "25:01:01". A
// part of a second is cut off.
std::string GameUtils::formatLeftTime(std::int64_t leftTime) {
  auto part = [](std::int64_t n) { return n == 0 ? std::string("00") : twoDigits(n); };
  const std::int64_t hours = leftTime / HOUR_IN_MILLIS;
  const std::int64_t minutes = (leftTime % HOUR_IN_MILLIS) / MINUTE_IN_MILLIS;
  const std::int64_t secs = (leftTime % MINUTE_IN_MILLIS) / 1000;
  return fmt::format("{0}:{1}:{2}", part(hours), part(minutes), part(secs));
}

std::int32_t GameUtils::ToUnixTimestamp(DateTime target) {
  // duration_cast cuts toward zero, so 1.5 s before the epoch gives -1.
  return static_cast<std::int32_t>(duration_cast<seconds>(target.time_since_epoch()).count());
}

std::int32_t GameUtils::ToUnixTimestamp(LocalDateTime target) {
  // The fraction is needed because localToUtcSeconds rounds down: 1.5 s before the epoch comes
  // back as -2, and the correction makes it -1, as in the DateTime overload.
  const auto fraction = target - floor<seconds>(target);
  std::int64_t secs = localToUtcSeconds(target);
  // Cut toward zero: an instant before the epoch with a fraction is one second less far back.
  if (secs < 0 && fraction.count() > 0) secs += 1;
  return static_cast<std::int32_t>(secs);
}

LocalDateTime GameUtils::ToLocalDateTime(std::int32_t target) {
  const std::time_t t = target;
  std::tm fields{};
  // localtime_r fills the caller's own struct, while localtime would use one shared by all
  // threads.
  localtime_r(&t, &fields);
  const year_month_day date{year{fields.tm_year + 1900}, month{static_cast<unsigned>(fields.tm_mon + 1)},
                            day{static_cast<unsigned>(fields.tm_mday)}};
  // Builds a point from wall-clock fields alone; the zone and its offset are not kept in the
  // result.
  return LocalDateTime{local_days{date}.time_since_epoch() + hours(fields.tm_hour) + minutes(fields.tm_min) +
                       seconds(fields.tm_sec)};
}

void GameUtils::RecordTime(const std::function<void()>& action, std::string_view name) {
  // The steady clock is not moved by changes to the system time. If the action throws, nothing is
  // logged.
  const auto start = steady_clock::now();
  action();
  const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - start).count();
  engine::Debug::Log(fmt::format("Execute {0}: {1}ms", name, elapsed));
}

std::string GameUtils::DictionaryToJson(const StringMap& dict) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : dict) {
    if (!first) out += ",";
    first = false;
    // An absent value is written as an empty string, so its key still appears.
    out += fmt::format("\"{0}\": \"{1}\"", key, value.value_or(""));
  }
  return out + "}";
}

StringMap GameUtils::JsonToDictionary(std::string_view jo) {
  const auto object = engine::ParseJson(jo);
  if (!object.is_object()) throw std::invalid_argument("JsonToDictionary: the text is not a JSON object");
  StringMap dict;
  for (const auto& [key, value] : object.items()) {
    // Strings lose their quotes, booleans take the .NET spelling and null becomes empty. Numbers
    // and nested values keep their JSON text: {"a":1,"b":[2]} gives "1" and "[2]".
    if (value.is_string())
      dict[key] = value.get<std::string>();
    else if (value.is_boolean())
      dict[key] = value.get<bool>() ? "True" : "False";
    else if (value.is_null())
      dict[key] = "";
    else
      dict[key] = value.dump();
  }
  return dict;
}

// Hashes the bytes as given and returns lower-case hex; empty input has no digest here, so callers
// must test the result.
std::optional<std::string> GameUtils::MD5Encrypt(std::string_view input) {
  if (input.empty()) return std::nullopt;
  return md5Hex(input);
}

std::optional<std::string> GameUtils::MD5Encrypt(std::string_view input, TextEncoding encode) {
  if (input.empty()) return std::nullopt;
  return md5Hex(encodeText(input, encode));
}

std::optional<std::string> GameUtils::MD5Encrypt(std::string_view input, int length) {
  auto digest = MD5Encrypt(input);
  // The short form is the middle half of the 32 digits, positions 8 to 23. Any other length
  // returns the full digest.
  if (digest && length == 16) return digest->substr(8, 16);
  return digest;
}

std::string GameUtils::GetNetSign(std::int64_t userID, std::string_view content,
                                  std::int64_t _currentTimeMillis) {
  const auto* app = BuildTools::Config::AppConfig::Instance();
  // A missing config or key counts as an empty key, so a signature is still made.
  const std::string key = app && app->vexoMd5Key ? *app->vexoMd5Key : "";
  // The parts are joined without separators: user 12, content "ab" and time 5 give "12ab5"
  // followed by the key. The two numbers keep the text from being empty, so the optional can be
  // dereferenced without a test.
  return *MD5Encrypt(fmt::format("{0}{1}{2}{3}", userID, content, _currentTimeMillis, key));
}

std::string GameUtils::Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Four characters for each started group of three bytes.
  out.reserve(4 * ((bytes.size() + 2) / 3));
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = bytes[i] << 16;
    if (n > 1) group |= bytes[i + 1] << 8;
    if (n > 2) group |= bytes[i + 2];
    // A group of n bytes fills n + 1 characters and the rest is padding: the single byte 0x4D
    // gives "TQ==".
    for (std::size_t j = 0; j < 4; ++j) out += j <= n ? kBase64Alphabet[(group >> (18 - 6 * j)) & 63] : '=';
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> GameUtils::Base64Decode(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    // Blanks and line breaks are skipped, so wrapped text decodes; any other character outside the
    // alphabet fails the whole text.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '+' || c == '/' || c == '=';
    if (!alphabet) return std::nullopt;
    compact.push_back(c);
  }
  if (compact.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < compact.size() && compact[compact.size() - 1 - padding] == '=') ++padding;
  // At most two padding signs are allowed, and only at the end. Without any, find returns npos,
  // which is larger than the size, so the test passes.
  if (padding > 2 || compact.find('=') < compact.size() - padding) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(compact.size() / 4 * 3);
  for (std::size_t i = 0; i < compact.size(); i += 4) {
    std::uint32_t group = 0;
    // Padding has the value -1 and is raised to 0, which keeps the group at its full 24 bits.
    for (std::size_t j = 0; j < 4; ++j) group = group << 6 | std::max(base64Value(compact[i + j]), 0);
    for (int j = 0; j < 3; ++j) bytes.push_back(static_cast<std::uint8_t>(group >> (16 - 8 * j)));
  }
  // Removes the zero bytes that padding produced: "TQ==" decodes to 4D 00 00 and is cut to 4D.
  // Empty text gives an empty vector, not a failure.
  bytes.resize(bytes.size() - padding);
  return bytes;
}

// Compares number by number, so "1.10" is above "1.9", and a missing part counts as 0, so "1.2"
// equals "1.2.0". Parts are parsed only up to the first difference; a malformed part throws only
// if it is reached.
int GameUtils::compareVersion(std::string_view versionOne, std::string_view versionTwo) {
  const auto one = splitAtDots(versionOne);
  const auto two = splitAtDots(versionTwo);
  for (std::size_t i = 0;; ++i) {
    if (i >= one.size() && i >= two.size()) return 0;
    const int a = i < one.size() ? parseVersionPart(one[i]) : 0;
    const int b = i < two.size() ? parseVersionPart(two[i]) : 0;
    if (a > b) return 1;
    if (a < b) return -1;
  }
}

std::string GameUtils::Capitialize(std::string_view s) {
  std::string out(s);
  // Changes only a to z, so a leading multi-byte UTF-8 character is left whole.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::string GameUtils::GetUserLabel() {
  return engine::PlayerPrefs::GetString(UserLabelKey, "");
}

std::string GameUtils::GetUDID() {
  // Once stored, the identifier is returned as it is; a new one is made only when the key is
  // absent, and it is saved before it is returned.
  if (engine::PlayerPrefs::HasKey(CommonUtils_UDID)) return engine::PlayerPrefs::GetString(CommonUtils_UDID);
  const std::string udid = fmt::format("{0}-{1}", NewUuid(true), CurrentTimeMillis());
  engine::PlayerPrefs::SetString(CommonUtils_UDID, udid);
  return udid;
}

std::string GameUtils::GetAccount() {
  // The device identifier comes first and is not stored, so the account can change when one
  // becomes available or goes away. Otherwise the saved account is used, or a new UUID of 32
  // digits is made and saved.
  std::string idfa = Config::SdkServices::GetDeviceIdfa();
  if (!idfa.empty()) return idfa;
  std::string account = engine::PlayerPrefs::GetString(AccountKey, "");
  if (!account.empty()) return account;
  account = NewUuid(false);
  engine::PlayerPrefs::SetString(AccountKey, account);
  return account;
}

std::string GameUtils::NewUuid(bool hyphens) {
  std::array<unsigned char, 16> b{};
  // If the digest library cannot deliver random bytes, the standard random device fills the array
  // instead.
  if (!engine::digest::RandomBytes(b)) {
    std::random_device rd;
    for (auto& byte : b) byte = static_cast<unsigned char>(rd());
  }
  // Only the bits that mark version and variant are overwritten; the other 122 stay random.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  const std::string h = hex(b.data(), b.size());
  if (!hyphens) return h;
  return fmt::format("{}-{}-{}-{}-{}", h.substr(0, 8), h.substr(8, 4), h.substr(12, 4), h.substr(16, 4),
                     h.substr(20));
}

// Picks an index with a chance in proportion to its weight by walking the running total until it
// passes r. With weights 2, 3, 5 and r = 4 the totals are 2, then 5, so index 1 is chosen. An
// entry of weight 0 is not chosen, since it leaves the total unchanged.
int GameUtils::WeightRandom(std::span<const int> weights) {
  // The sum is 64 bits wide, so large int weights do not overflow it; a sum beyond int is drawn
  // with the wider distribution from the engine's own generator.
  std::int64_t sum = 0;
  for (int w : weights) sum += w;
  std::int64_t r = 0;
  if (sum > 0) {
    r = sum <= std::numeric_limits<int>::max()
            ? engine::Random::Range(0, static_cast<int>(sum))
            : std::uniform_int_distribution<std::int64_t>(0, sum - 1)(engine::Random::generator());
  }
  std::int64_t total = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    total += weights[i];
    if (total > r) return static_cast<int>(i);
  }
  // Reached when the list is empty or its weights are all zero.
  return -1;
}

bool GameUtils::IsIDCard(std::string_view Id) {
  if (Id.size() == 18) return IsIDCard18(Id);
  if (Id.size() == 15) return IsIDCard15(Id);
  return false;
}

bool GameUtils::IsIDCard18(std::string_view Id) {
  if (Id.size() != 18) return false;
  const std::string_view body = Id.substr(0, 17);
  // Comes before any call of number, which expects digits only.
  if (!allDigits(body) || body[0] == '0') return false;
  const char check = Id[17];
  if (!((check >= '0' && check <= '9') || check == 'x' || check == 'X')) return false;
  if (!knownRegion(Id.substr(0, 2))) return false;
  // The birth date takes positions 6 to 13: four digits of year, two of month, two of day.
  if (!validDate(number(Id.substr(6, 4)), static_cast<unsigned>(number(Id.substr(10, 2))),
                 static_cast<unsigned>(number(Id.substr(12, 2)))))
    return false;
  static constexpr int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static constexpr char codes[] = "10x98765432";
  int sum = 0;
  // Each digit is multiplied by its weight, and the sum modulo 11 selects the check character:
  // remainder 0 gives '1', remainder 2 gives 'x'. There are eleven remainders, so ten digits are
  // not enough.
  for (int i = 0; i < 17; ++i) sum += (body[i] - '0') * weights[i];
  const char expected = codes[sum % 11];
  // A capital X is accepted and compared as a small one.
  const char given = check == 'X' ? 'x' : check;
  return given == expected;
}

bool GameUtils::IsIDCard15(std::string_view Id) {
  // This shorter form carries no check character, so digits, region and date are all that is
  // tested.
  if (Id.size() != 15 || !allDigits(Id) || Id[0] == '0') return false;
  if (!knownRegion(Id.substr(0, 2))) return false;
  // Two-digit years as .NET reads them: up to 49 is this century.
  const int yy = number(Id.substr(6, 2));
  return validDate(yy <= 49 ? 2000 + yy : 1900 + yy, static_cast<unsigned>(number(Id.substr(8, 2))),
                   static_cast<unsigned>(number(Id.substr(10, 2))));
}

float GameUtils::screenBoundsWidth() {
  return static_cast<float>(engine::Screen::width());
}

float GameUtils::screenBoundsHeight() {
  return static_cast<float>(engine::Screen::height());
}

void GameUtils::DebugLogState(bool _state) {
  // The level is set on the engine's log as a whole, not just for messages from this class.
  engine::Debug::SetLevel(_state ? engine::LogLevel::Info : engine::LogLevel::Error);
}

}  // namespace VexoGames::Utils
