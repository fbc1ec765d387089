#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/config/core/StringMap.h"

namespace VexoGames::Utils {

// A date-time in UTC, to the millisecond.
using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;
// A date-time on the device's wall clock (its time zone), to the millisecond.
using LocalDateTime = std::chrono::local_time<std::chrono::milliseconds>;

// Byte forms a text can be digested in. Unicode is UTF-16 little-endian; ASCII writes '?' for anything
// outside it.
enum class TextEncoding { UTF8, Unicode, BigEndianUnicode, UTF32, ASCII };

// Small helpers shared by the whole SDK. Stateless apart from the stored settings named below; those, the
// screen and the log switch belong to the main thread, the rest may be called from any thread.
class GameUtils {
 public:
  // Stored-setting names shared by several parts of the SDK.
  static constexpr const char* CommonUtils_UDID = "__CommonUtils_UDID___";
  static constexpr const char* CommonUtils_OpenRewardAdTimes = "OpenRewardAdTimes";
  static constexpr const char* CommonUtils_TRACKIO = "TrackIOInit";
  static constexpr const char* CommonUtils_TRACKIOSEND = "TrackIOInitSend";
  static constexpr const char* CommonUtils_TrackIOFirstTime = "TrackIOFirstTime";
  static constexpr const char* CommonUtils_APPACTIVE = "APP_Active";
  static constexpr const char* CommonUtils_PlayerID = "PlayerId";
  static constexpr const char* CommonUtils_PlayerToken = "PlayerToken";
  static constexpr const char* CommonUtils_UserType = "Red_User_Type";
  static constexpr const char* CommonUtils_SubUserType = "Red_Sub_User_Type";
  static constexpr const char* UserLabelKey = "userLabel";
  static constexpr const char* AccountKey = "vexo_account";

  static constexpr std::int64_t DAY_IN_MILLIS = 86400000;
  static constexpr std::int64_t HOUR_IN_MILLIS = 3600000;
  static constexpr std::int64_t MINUTE_IN_MILLIS = 60000;
  static constexpr DateTime Jan1st1970{};

  // Time, in milliseconds since the epoch (UTC); calendar days are UTC days.
  static std::int64_t CurrentTimeMillis();
  static DateTime ConvertTimeMillis(std::int64_t timeInMillis);
  static bool isSameDay(std::int64_t timeInMillis);                 // false for 0
  static std::int64_t getTodayZeroTime(std::int64_t timeInMillis);  // 0: today
  static int GetTimeIntervalDays(DateTime old, DateTime now);
  static int GetTimeIntervalDays(LocalDateTime old, LocalDateTime now);
  static std::string TimeFormat(DateTime time);  // "yyyy/MM/dd HH:mm:ss"
  static std::string TimeFormat(LocalDateTime time);
  static std::string formatLeftTime(std::int64_t leftTime);  // "h:mm:ss" with two-digit parts
  static std::int32_t ToUnixTimestamp(DateTime target);
  static std::int32_t ToUnixTimestamp(LocalDateTime target);
  static LocalDateTime ToLocalDateTime(std::int32_t target);
  static void RecordTime(const std::function<void()>& action, std::string_view name);

  // Flat JSON objects. DictionaryToJson writes keys and values as they are, without escaping; an absent
  // value is written empty. JsonToDictionary throws on text that is not a JSON object.
  static std::string DictionaryToJson(const StringMap& dict);
  static StringMap JsonToDictionary(std::string_view jo);

  // MD5 as lower-case hexadecimal; absent for empty input.
  static std::optional<std::string> MD5Encrypt(std::string_view input);
  static std::optional<std::string> MD5Encrypt(std::string_view input, TextEncoding encode);
  // length 16: the middle 16 digits (from the 9th); otherwise all 32.
  static std::optional<std::string> MD5Encrypt(std::string_view input, int length);
  // MD5 of userID, content, the time and the application's signing key, run together.
  static std::string GetNetSign(std::int64_t userID, std::string_view content,
                                std::int64_t _currentTimeMillis);

  // Standard Base64 with padding. Decoding ignores white space (line breaks) and refuses anything else that
  // is not Base64.
  static std::string Base64Encode(std::span<const std::uint8_t> bytes);
  static std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

  // 1 when versionOne is higher, -1 when lower, 0 when equal ("1.2" equals "1.2.0"). Throws
  // std::invalid_argument for a part that is not a decimal integer.
  static int compareVersion(std::string_view versionOne, std::string_view versionTwo);
  static std::string Capitialize(std::string_view s);

  // Identifiers (main thread: stored settings).
  static std::string GetUserLabel();
  static std::string GetUDID();
  static std::string GetAccount();
  // A fresh random UUID, lower case: 36 characters with hyphens, or 32 without.
  static std::string NewUuid(bool hyphens = true);

  // The index drawn with probability proportional to its weight, or -1 when every weight is 0.
  static int WeightRandom(std::span<const int> weights);

  // Chinese resident identity numbers (GB 11643-1999 and the older 15-digit form).
  static bool IsIDCard(std::string_view Id);
  static bool IsIDCard18(std::string_view Id);
  static bool IsIDCard15(std::string_view Id);

  static float screenBoundsWidth();
  static float screenBoundsHeight();
  // true: every log line; false: errors only.
  static void DebugLogState(bool _state);
};

}  // namespace VexoGames::Utils
