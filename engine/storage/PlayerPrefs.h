#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Stored settings: integers, floats and strings by key, in "prefs.sqlite" in the persistent data directory.
// A Set is durable when it returns (WAL journal, synchronous=NORMAL: a killed process keeps every value it
// set; only a power cut may lose the last writes). Values are typed: reading a key as another type gives the
// default. The file opens on first use and again whenever the data directory changes. A damaged file (not a
// database, cut short, failing PRAGMA quick_check, or a directory in its place) is moved aside with its
// journal files as "prefs.sqlite.damaged-<UTC time>", logged once, and a fresh store starts; a zero-byte
// file is an empty store. A file that cannot be opened at all is logged once and the settings live in memory
// for the session. Safe to call from any thread.
class PlayerPrefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Every write is already durable; Save folds the journal back into the main file.
  static void Save();

  // Closes the file; the next call opens it again (tests, and before fork).
  static void Close();

  // The file in use, or empty when the settings live in memory.
  static std::filesystem::path FilePath();
  static bool IsInMemory();
};

}  // namespace engine
