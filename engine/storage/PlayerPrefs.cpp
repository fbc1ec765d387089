#include "engine/storage/PlayerPrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kFileName = "prefs.sqlite";

// The value column has no declared type, so SQLite keeps each value's storage class: INTEGER for SetInt,
// REAL for SetFloat, TEXT for SetString. That class is the value's type. A NaN float is stored as NULL
// (SQLite's own conversion), which only SetFloat can produce and GetFloat reads back as NaN.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";

struct Store {
  std::mutex mutex;
  sqlite3* db = nullptr;
  bool open = false;  // tried for dataDir, with db or in memory
  bool inMemory = false;
  std::filesystem::path dataDir;
  std::filesystem::path file;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  // Filled under the lock, logged after it is released: a log handler may read settings.
  std::vector<std::string> errors;
};

Store& store() {
  static Store s;
  return s;
}

void closeStore(Store& s) {
  for (sqlite3_stmt** stmt : {&s.get, &s.upsert, &s.remove, &s.removeAll}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
  s.open = false;
  s.inMemory = false;
  s.file.clear();
}

struct OpenFailure {
  std::string reason;
  bool damaged = false;  // the file is not a sound database, as opposed to one that cannot be opened
};

bool IsDamage(int code) {
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// "ok" from PRAGMA quick_check, or what it found first, on one line.
std::string quickCheck(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  std::string result;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  else
    result = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  std::replace(result.begin(), result.end(), '\n', ' ');
  return result;
}

// A file that does not start as every SQLite database does; such a file is not opened at all, so that
// SQLite cannot take its journal files for its own.
bool HasForeignHeader(const std::filesystem::path& file) {
  constexpr std::string_view kMagic{"SQLite format 3\0", 16};
  std::ifstream in(file, std::ios::binary);
  std::string head(kMagic.size(), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  return in.gcount() > 0 && std::string_view(head.data(), static_cast<std::size_t>(in.gcount())) != kMagic;
}

// Opens `path` with the journal settings and prepared statements, checking a file's structure first.
std::optional<OpenFailure> openDatabase(Store& s, const std::string& path, bool wal) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &s.db, flags, nullptr) != SQLITE_OK) {
    OpenFailure failure{s.db ? sqlite3_errmsg(s.db) : "out of memory",
                        s.db && IsDamage(sqlite3_errcode(s.db))};
    sqlite3_close(s.db);
    s.db = nullptr;
    return failure;
  }
  sqlite3_busy_timeout(s.db, 2000);
  const std::string setup =
      std::string(wal ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; " : "") + kSchema;
  bool ok = sqlite3_exec(s.db, setup.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  std::optional<OpenFailure> damage;
  if (ok && wal) {
    // A file cut short or overwritten in the middle opens and reads as if empty; only a check shows it.
    if (std::string found = quickCheck(s.db); found != "ok")
      damage = OpenFailure{"quick_check: " + found, true};
  }
  const auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
    ok = ok && sqlite3_prepare_v3(s.db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
  };
  prepare("SELECT value FROM prefs WHERE key = ?1", &s.get);
  prepare(
      "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      &s.upsert);
  prepare("DELETE FROM prefs WHERE key = ?1", &s.remove);
  prepare("DELETE FROM prefs", &s.removeAll);
  if (ok && !damage) return std::nullopt;
  OpenFailure failure = damage ? *damage : OpenFailure{sqlite3_errmsg(s.db), IsDamage(sqlite3_errcode(s.db))};
  for (sqlite3_stmt** stmt : {&s.get, &s.upsert, &s.remove, &s.removeAll}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  // A damaged file is left as it was: closing must not checkpoint its journal into it.
  if (failure.damaged) sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(s.db);
  s.db = nullptr;
  return failure;
}

// "prefs.sqlite.damaged-20261225T101500Z" beside the file, with a number added when that name is taken.
std::filesystem::path asideName(const std::filesystem::path& file) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = file.string() + ".damaged-" + stamp;
  std::filesystem::path aside = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found;
       ++n)
    aside = base + "-" + std::to_string(n);
  return aside;
}

// Moves the damaged file aside with its journal files, which keep their names' pairing so that the copy
// opens as it was. The bytes stay as they are: they may still hold progress worth recovering.
std::optional<std::string> moveAside(const std::filesystem::path& file, const std::filesystem::path& aside) {
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) return ec.message();
  for (const char* journal : {"-wal", "-shm"}) {
    const std::filesystem::path from = file.string() + journal;
    if (std::filesystem::symlink_status(from, ec).type() == std::filesystem::file_type::not_found) continue;
    std::filesystem::rename(from, aside.string() + journal, ec);
    if (ec) return ec.message();
  }
  return std::nullopt;
}

void openFor(Store& s, const std::filesystem::path& dataDir) {
  s.dataDir = dataDir;
  s.open = true;
  const std::filesystem::path file = dataDir / kFileName;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  // A zero-byte file is an empty database (SQLite writes it so before the first checkpoint), not damage.
  const auto type = std::filesystem::symlink_status(file, ec).type();
  std::optional<OpenFailure> failure;
  if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular)
    failure = OpenFailure{"not a regular file", true};
  else if (type == std::filesystem::file_type::regular && HasForeignHeader(file))
    failure = OpenFailure{"not an SQLite database", true};
  else
    failure = openDatabase(s, file.string(), true);
  if (failure && failure->damaged) {
    const std::filesystem::path aside = asideName(file);
    if (auto moveFailure = moveAside(file, aside)) {
      failure->reason += "; cannot move it aside: " + *moveFailure;
    } else {
      s.errors.push_back(
          fmt::format("PlayerPrefs: {0} is damaged ({1}); moved it aside to {2} and started a fresh store",
                      file.string(), failure->reason, aside.string()));
      failure = openDatabase(s, file.string(), true);
    }
  }
  if (!failure) {
    s.file = file;
    return;
  }
  s.errors.push_back(
      fmt::format("PlayerPrefs: cannot open {0} ({1}); settings are kept in memory for this session",
                  file.string(), failure->reason));
  s.inMemory = true;
  if (auto memoryFailure = openDatabase(s, ":memory:", false))
    s.errors.push_back(fmt::format("PlayerPrefs: no in-memory store either ({0})", memoryFailure->reason));
}

// The store for the current data directory, opened on first use and reopened when the directory moves.
Store& ready(Store& s) {
  std::filesystem::path dataDir = Application::persistentDataPath();
  if (s.open && dataDir == s.dataDir) return s;
  closeStore(s);
  openFor(s, dataDir);
  return s;
}

// Runs `fn` on the ready store under its lock, then logs what went wrong.
template <class Fn>
auto withStore(Fn fn) {
  Store& s = store();
  std::vector<std::string> errors;
  const auto flush = [&] { errors.swap(s.errors); };
  if constexpr (std::is_void_v<decltype(fn(s))>) {
    {
      std::lock_guard lock(s.mutex);
      fn(ready(s));
      flush();
    }
    for (const auto& e : errors) Debug::LogError(e);
  } else {
    std::optional<decltype(fn(s))> result;
    {
      std::lock_guard lock(s.mutex);
      result.emplace(fn(ready(s)));
      flush();
    }
    for (const auto& e : errors) Debug::LogError(e);
    return std::move(*result);
  }
}

// Resets a statement when leaving the scope, so no read transaction stays open between calls.
struct Bound {
  sqlite3_stmt* stmt;
  ~Bound() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

void noteFailure(Store& s, std::string_view what, std::string_view key) {
  s.errors.push_back(
      fmt::format("PlayerPrefs: {0} of \"{1}\" failed ({2})", what, key, sqlite3_errmsg(s.db)));
}

// Reads the key's value; `read` sees the statement positioned on its row and returns the typed value or
// nothing when the stored type differs.
template <class T, class Read>
T readValue(std::string_view key, T defaultValue, Read read) {
  return withStore([&](Store& s) -> T {
    if (!s.get) return defaultValue;
    Bound bound{s.get};
    sqlite3_bind_text(s.get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(s.get);
    if (rc == SQLITE_DONE) return defaultValue;
    if (rc != SQLITE_ROW) {
      noteFailure(s, "read", key);
      return defaultValue;
    }
    std::optional<T> value = read(s.get);
    return value ? std::move(*value) : defaultValue;
  });
}

template <class Bind>
void writeValue(std::string_view key, Bind bind) {
  withStore([&](Store& s) {
    if (!s.upsert) return;
    Bound bound{s.upsert};
    sqlite3_bind_text(s.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    bind(s.upsert);
    if (sqlite3_step(s.upsert) != SQLITE_DONE) noteFailure(s, "write", key);
  });
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return readValue<int>(key, defaultValue, [](sqlite3_stmt* stmt) -> std::optional<int> {
    if (sqlite3_column_type(stmt, 0) != SQLITE_INTEGER) return std::nullopt;
    return static_cast<int>(sqlite3_column_int64(stmt, 0));
  });
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  writeValue(key, [value](sqlite3_stmt* stmt) { sqlite3_bind_int64(stmt, 2, value); });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return readValue<float>(key, defaultValue, [](sqlite3_stmt* stmt) -> std::optional<float> {
    switch (sqlite3_column_type(stmt, 0)) {
      case SQLITE_FLOAT:
        return static_cast<float>(sqlite3_column_double(stmt, 0));
      case SQLITE_NULL:
        return std::numeric_limits<float>::quiet_NaN();
      default:
        return std::nullopt;
    }
  });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  writeValue(key, [value](sqlite3_stmt* stmt) {
    if (std::isnan(value))
      sqlite3_bind_null(stmt, 2);
    else
      sqlite3_bind_double(stmt, 2, value);
  });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return readValue<std::string>(
      key, std::string(defaultValue), [](sqlite3_stmt* stmt) -> std::optional<std::string> {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
      });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  writeValue(key, [value](sqlite3_stmt* stmt) {
    sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

bool PlayerPrefs::HasKey(std::string_view key) {
  return readValue<bool>(key, false, [](sqlite3_stmt*) -> std::optional<bool> { return true; });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  withStore([&](Store& s) {
    if (!s.remove) return;
    Bound bound{s.remove};
    sqlite3_bind_text(s.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(s.remove) != SQLITE_DONE) noteFailure(s, "delete", key);
  });
}

void PlayerPrefs::DeleteAll() {
  withStore([&](Store& s) {
    if (!s.removeAll) return;
    Bound bound{s.removeAll};
    if (sqlite3_step(s.removeAll) != SQLITE_DONE) noteFailure(s, "delete", "*");
  });
}

void PlayerPrefs::Save() {
  withStore([&](Store& s) {
    if (s.db && !s.inMemory)
      sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  });
}

void PlayerPrefs::Close() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  closeStore(s);
}

std::filesystem::path PlayerPrefs::FilePath() {
  return withStore([](Store& s) { return s.file; });
}

bool PlayerPrefs::IsInMemory() {
  return withStore([](Store& s) { return s.inMemory; });
}

}  // namespace engine
