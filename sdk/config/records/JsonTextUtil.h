#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "sdk/config/records/RecordJson.h"

// Lists of records in local text files: each record is one JSON object, scrambled with the app's key and
// written as one Base64 line, records separated by an empty line. The file is created on the first write and
// appended to afterwards. A line that cannot be read back (a corrupt line, or the torn last line of a write
// cut off by a kill) is logged and skipped; the other records still read. Main thread only.
class JsonTextUtil {
 public:
  // The scramble key of this app (10 decimal digits).
  static constexpr const char* PLAYER_DATA_ENCRYPT_KEY = "8302164597";

  // Appends one record line; nothing happens for an empty path or data.
  static void WriteData(const std::string& textPath, const std::string& data);
  static void Add(const std::string& textPath, const std::string& data) { WriteData(textPath, data); }
  template <class T>
  static void Add(const std::string& textPath, const T& record) {
    WriteData(textPath, VexoGames::Config::Json(record).dump());
  }

  // The records of the file in order; absent when the file does not exist.
  template <class T>
  static std::optional<std::vector<T>> ReadTextDataArray(const std::string& textPath);
  template <class T>
  static std::optional<std::vector<T>> ReadTextToArray(const std::string& textPath) {
    return ReadTextDataArray<T>(textPath);
  }

  // The one record of a file that holds exactly one (line breaks inside the Base64 are ignored); absent when
  // the file does not exist or cannot be read back (logged).
  template <class T>
  static std::optional<T> ReadTextData(const std::string& textPath);
  template <class T>
  static std::optional<T> ReadText(const std::string& textPath) {
    return ReadTextData<T>(textPath);
  }

  // Replaces the file with one record, or with `bytes` as they are: written aside, flushed to the disk and
  // only then renamed over the old file, so a failed write (a full disk) or a kill leaves the old file whole.
  // False, logged, when the write failed.
  static bool ReplaceData(const std::string& textPath, const std::string& data);
  static bool ReplaceWhole(const std::string& path, std::string_view bytes);

  static bool IsHas(const std::string& textPath);
  static void DeleteText(const std::vector<std::string>& textPaths);

  // Base64 of the scrambled UTF-8 bytes, and back. DecryptNew throws std::invalid_argument for text that is
  // not Base64.
  static std::string EncryptNew(std::string_view content, std::string_view secretKey);
  static std::string DecryptNew(std::string_view content, std::string_view secretKey);
  // Byte i XOR the low byte of key character (i mod key length); the same call unscrambles. An empty key
  // leaves the bytes as they are.
  static std::vector<std::uint8_t> Conversion(std::vector<std::uint8_t> form, std::string_view secretKey);

  // The unscrambled JSON texts of the file's lines, unreadable lines logged and skipped; absent when the
  // file does not exist.
  static std::optional<std::vector<std::string>> ReadRecordTexts(const std::string& textPath);
  // The unscrambled text of the whole file; absent when missing or unreadable (logged).
  static std::optional<std::string> ReadWholeText(const std::string& textPath);
  static void LogSkipped(const std::string& textPath, std::size_t record, const std::string& why);
};

template <class T>
std::optional<std::vector<T>> JsonTextUtil::ReadTextDataArray(const std::string& textPath) {
  auto texts = ReadRecordTexts(textPath);
  if (!texts) return std::nullopt;
  std::vector<T> records;
  records.reserve(texts->size());
  for (std::size_t i = 0; i < texts->size(); ++i) {
    auto parsed = VexoGames::Config::ParseRecord<T>((*texts)[i]);
    if (parsed)
      records.push_back(std::move(*parsed.record));
    else
      LogSkipped(textPath, i + 1, parsed.error);
  }
  return records;
}

template <class T>
std::optional<T> JsonTextUtil::ReadTextData(const std::string& textPath) {
  auto text = ReadWholeText(textPath);
  if (!text) return std::nullopt;
  auto parsed = VexoGames::Config::ParseRecord<T>(*text);
  if (!parsed) {
    LogSkipped(textPath, 1, parsed.error);
    return std::nullopt;
  }
  return std::move(parsed.record);
}
