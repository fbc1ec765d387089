/*
 * Exercises the persistent settings store against real files: value round trips, defaults,
 * separate data directories, unusable and damaged files, and a process killed while writing. The
 * store is static state shared by the whole process. It opens at first use in the application's
 * current data directory, and after Close the next call opens it again, which is how the tests
 * tell stored data from data merely held in memory. Failures show up as logged errors, so the
 * tests that expect them subscribe to the log before the call that opens the store.
 */
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::PlayerPrefs;

// Each test gets a fresh data directory; the settings file is closed before the directory goes.
class PlayerPrefsTest : public testing_support::EngineFixture {
 protected:
  void TearDown() override { PlayerPrefs::Close(); }
};

// Records the error lines logged while it lives.
class ErrorLog {
 public:
  ErrorLog() {
    // The callback writes into this object through its address, so the object must not move while
    // subscribed. Messages of other types are ignored.
    listening_ = engine::Debug::logMessageReceived().Subscribe(
        [this](const std::string& m, const std::string&, engine::LogType t) {
          if (t == engine::LogType::Error) lines.push_back(m);
        });
  }
  std::vector<std::string> lines;

 private:
  engine::Subscription listening_;
};

// A file that does not exist reads as an empty string, and the comparisons of journal files below
// rely on that.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(PlayerPrefsTest, ValuesOfEveryTypeSurviveAReopen) {
  const std::vector<int> ints = {0, -1, 42, INT_MAX, INT_MIN};
  // The value 1e-38f is below the smallest normal float, so a store that flushes such numbers to
  // zero would fail here.
  const std::vector<float> floats = {0.1f, -2.5f, 1e-38f, std::numeric_limits<float>::infinity(), 3.4e38f};
  // The explicit length of 10 keeps the bytes after the embedded nul, which a plain C string would
  // lose. The last string is far larger than a database page.
  const std::vector<std::string> strings = {"", "plain", "\xe4\xb8\xad\xe6\x96\x87 text",
                                            std::string("nul\0inside", 10), std::string(100'000, 'x')};
  for (std::size_t i = 0; i < ints.size(); ++i) PlayerPrefs::SetInt(fmt::format("i{}", i), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i) PlayerPrefs::SetFloat(fmt::format("f{}", i), floats[i]);
  for (std::size_t i = 0; i < strings.size(); ++i) PlayerPrefs::SetString(fmt::format("s{}", i), strings[i]);
  // NaN is unequal to itself, so it cannot join the list compared with EXPECT_EQ and is checked
  // with isnan instead.
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetInt("overwritten", 1);
  PlayerPrefs::SetInt("overwritten", 2);
  EXPECT_EQ(PlayerPrefs::FilePath(), dataDir() / "prefs.sqlite");
  EXPECT_FALSE(PlayerPrefs::IsInMemory());

  // Closing forces the reads below to come from the file.
  PlayerPrefs::Close();

  // The default 7 is not among the stored values, so a lost key cannot pass for a kept one. The
  // same holds for the floats and strings.
  for (std::size_t i = 0; i < ints.size(); ++i)
    EXPECT_EQ(PlayerPrefs::GetInt(fmt::format("i{}", i), 7), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(PlayerPrefs::GetFloat(fmt::format("f{}", i), 7.0f), floats[i]);
  for (std::size_t i = 0; i < strings.size(); ++i)
    EXPECT_EQ(PlayerPrefs::GetString(fmt::format("s{}", i), "default"), strings[i]);
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
  EXPECT_EQ(PlayerPrefs::GetInt("overwritten"), 2);
}

TEST_F(PlayerPrefsTest, AbsentAndDeletedKeysGiveTheDefaults) {
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("level", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "");
  EXPECT_EQ(PlayerPrefs::GetString("name", "guest"), "guest");

  PlayerPrefs::SetInt("level", 4);
  PlayerPrefs::SetInt("goldNum", 100);
  PlayerPrefs::SetString("name", "ann");
  EXPECT_TRUE(PlayerPrefs::HasKey("level"));

  PlayerPrefs::DeleteKey("level");
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));
  EXPECT_EQ(PlayerPrefs::GetInt("level", 3), 3);
  // Deleting one key must leave the others alone.
  EXPECT_EQ(PlayerPrefs::GetInt("goldNum"), 100);

  PlayerPrefs::DeleteAll();
  // Reopening shows that the deletion reached the file.
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::HasKey("goldNum"));
  EXPECT_EQ(PlayerPrefs::GetString("name", "guest"), "guest");
}

TEST_F(PlayerPrefsTest, ReadingAKeyAsAnotherTypeGivesTheDefault) {
  PlayerPrefs::SetInt("int", 12);
  PlayerPrefs::SetFloat("float", 12.0f);
  PlayerPrefs::SetString("string", "12");

  // Types are strict: neither the number 12 nor the text "12" is converted, and the key counts as
  // absent for the other getters. The defaults differ from 12, so a conversion would be noticed.
  EXPECT_EQ(PlayerPrefs::GetFloat("int", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("int", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("float", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("float", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("string", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetFloat("string", -1.0f), -1.0f);

  // A Set of another type retypes the key.
  PlayerPrefs::SetString("int", "now text");
  EXPECT_EQ(PlayerPrefs::GetInt("int", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("int"), "now text");
}

TEST_F(PlayerPrefsTest, EachDataDirectoryHasItsOwnSettings) {
  PlayerPrefs::SetInt("level", 5);
  testing_support::TempDir other;
  // No Close comes before this, so the store itself has to notice the new path and switch to the
  // other directory.
  engine::Application::SetPersistentDataPath(other.path());
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));
  PlayerPrefs::SetInt("level", 9);
  EXPECT_EQ(PlayerPrefs::FilePath(), other.path() / "prefs.sqlite");
  // The temporary directory goes away at the end of the test, so its database is closed first.
  PlayerPrefs::Close();

  engine::Application::SetPersistentDataPath(dataDir());
  // The value 5 must have survived the writes of 9 to the same key in the other directory.
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 5);
}

TEST_F(PlayerPrefsTest, AnUnusableFileIsLoggedAndTheSettingsLiveInMemory) {
  struct Case {
    const char* what;
    std::function<std::filesystem::path()> prepare;  // returns the data directory to use, or none
  };
  const std::vector<Case> cases = {
      {"a data directory that is a regular file",
       [&] {
         // The stream is a temporary, so the file is written and closed by the end of this
         // statement. A regular file cannot contain the database, so opening must fail.
         std::ofstream(dataDir() / "plain-file") << "x";
         return dataDir() / "plain-file";
       }},
      {"a read-only data directory",
       [&] {
         const auto dir = dataDir() / "read-only";
         std::filesystem::create_directories(dir);
         // The owner may list and enter the directory but not create files in it.
         std::filesystem::permissions(
             dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         // Only where permissions hold: root writes anyway.
         return access(dir.c_str(), W_OK) == 0 ? std::filesystem::path() : dir;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the store left by the previous case, so that this case has to open one itself.
    PlayerPrefs::Close();
    const std::filesystem::path dir = c.prepare();
    // An empty path marks a case that cannot be set up for this user, and it is skipped.
    if (dir.empty()) continue;
    const std::string before = readFile(dataDir() / "prefs.sqlite");
    engine::Application::SetPersistentDataPath(dir);
    // Listening starts before the first Set, since that call opens the store and reports the
    // failure.
    ErrorLog errors;

    PlayerPrefs::SetInt("level", 6);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 6);
    EXPECT_TRUE(PlayerPrefs::IsInMemory());
    EXPECT_TRUE(PlayerPrefs::FilePath().empty());
    // The failure is reported once, although several calls have used the store by now.
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("settings are kept in memory"), std::string::npos) << errors.lines[0];
    EXPECT_EQ(readFile(dataDir() / "prefs.sqlite"), before) << "the unusable file is left as it was";
  }
}

// A store of `keys` values of 1000 bytes each, closed, so that the whole database is in the main file.
void writeStore(const std::filesystem::path& dir, int keys) {
  // The data path stays at this directory afterwards, so a caller that wants another one must set
  // it.
  engine::Application::SetPersistentDataPath(dir);
  for (int i = 0; i < keys; ++i) PlayerPrefs::SetString(fmt::format("key{}", i), std::string(1000, 'v'));
  PlayerPrefs::Close();
}

// Each case damages a file in its own directory, opens the store with one Set, and then looks for
// the old file under its new name. The new store must be on disk, not in memory, and exactly one
// error must name both paths.
TEST_F(PlayerPrefsTest, ADamagedFileIsMovedAsideWithItsJournalAndAFreshStoreStartsInItsPlace) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir, const fs::path& file)> damage;
  };
  const std::vector<Case> cases = {
      {"garbage",
       [](const fs::path&, const fs::path& file) {
         std::ofstream(file, std::ios::binary) << std::string(8192, '\x5a');
         // SQLite finds these side files by the database's name. Left behind, they would sit
         // beside the fresh database, so they have to move along with the old one.
         std::ofstream(file.string() + "-wal", std::ios::binary) << "journal bytes";
         std::ofstream(file.string() + "-shm", std::ios::binary) << "index bytes";
       }},
      {"cut to half",
       [](const fs::path& dir, const fs::path& file) {
         writeStore(dir, 200);
         // The header still records the full number of pages, which no longer matches the file's
         // length.
         fs::resize_file(file, fs::file_size(file) / 2);
       }},
      {"a page overwritten in the middle (fails quick_check)",
       [](const fs::path& dir, const fs::path& file) {
         writeStore(dir, 200);
         // Opening for both input and output keeps the existing content, whereas output alone
         // would truncate the file. The header at the start stays intact, so the damage lies only
         // in later pages.
         std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
         out.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
         out << std::string(8192, '\xff');
       }},
      {"a directory in its place",
       [](const fs::path&, const fs::path& file) {
         fs::create_directory(file);
         std::ofstream(file / "inside") << "x";
       }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::Close();
    // A directory for each case keeps the moved files of one from being found by the next.
    const fs::path dir = dataDir() / fmt::format("case{}", n++);
    const fs::path file = dir / "prefs.sqlite";
    fs::create_directories(dir);
    c.damage(dir, file);
    // A directory has no bytes to read, so the empty string marks that case and selects the
    // matching check below.
    const std::string bytes = fs::is_directory(file) ? "" : readFile(file);
    const std::string wal = readFile(file.string() + "-wal");
    engine::Application::SetPersistentDataPath(dir);
    // Created after the damage is done, so errors from preparing the file are not counted.
    ErrorLog errors;

    PlayerPrefs::SetInt("level", 6);
    EXPECT_FALSE(PlayerPrefs::IsInMemory());
    EXPECT_EQ(PlayerPrefs::FilePath(), file);
    ASSERT_EQ(errors.lines.size(), 1u);
    const std::string& line = errors.lines[0];
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-"))
        aside.push_back(entry.path());
    ASSERT_FALSE(aside.empty()) << line;
    std::sort(aside.begin(), aside.end());
    const fs::path& moved = aside[0];  // the database; its journal files sort after it
    EXPECT_TRUE(
        std::regex_match(moved.filename().string(), std::regex(R"(prefs\.sqlite\.damaged-\d{8}T\d{6}Z)")))
        << moved;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(moved.string()), std::string::npos) << line;
    if (bytes.empty())
      EXPECT_TRUE(fs::exists(moved / "inside"));
    else
      EXPECT_EQ(readFile(moved), bytes) << "the damaged bytes are kept as they were";
    // In cases without a journal both sides are empty, so this line only tells something where one
    // existed.
    EXPECT_EQ(readFile(moved.string() + "-wal"), wal);

    PlayerPrefs::Close();  // the fresh store is a real file
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 6);
  }
}

TEST_F(PlayerPrefsTest, AZeroByteFileIsAnEmptyStoreNotADamagedOne) {
  // SQLite leaves the main file at zero bytes until its first checkpoint, with the data in the journal.
  std::ofstream(dataDir() / "prefs.sqlite", std::ios::binary).flush();
  // Subscribed before the first Set so that a false report of damage while opening would be
  // caught.
  ErrorLog errors;
  PlayerPrefs::SetInt("level", 3);
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
  EXPECT_FALSE(PlayerPrefs::IsInMemory());
  EXPECT_TRUE(errors.lines.empty());
}

// The child sets values as fast as it can and reports each Set that returned; the parent kills it in the
// middle of the burst and then reads back everything that was reported.
std::string burstKey(std::uint32_t i) {
  return fmt::format("burst/{}", i);
}
// The value follows from the number alone, so the parent can rebuild it without receiving it.
// Number 1 gives "1:" and 38 times 'b'; number 162 gives "162:" and 5995 times 'g'.
std::string burstValue(std::uint32_t i) {
  // Lengths up to 6000 bytes, so values span overflow pages and a torn write would show.
  return fmt::format("{}:", i) + std::string(1 + (i * 37) % 6000, static_cast<char>('a' + i % 26));
}

// The number is sent only after both Sets have returned, so a reported number promises stored
// values. The loop ends only by the kill or by a failed write, and _exit then skips the exit
// handlers and static destructors inherited from the parent.
[[noreturn]] void runBurst(int reportFd) {
  for (std::uint32_t i = 0;; ++i) {
    PlayerPrefs::SetString(burstKey(i), burstValue(i));
    PlayerPrefs::SetInt("counter", static_cast<int>(i));
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(2);
  }
}

TEST_F(PlayerPrefsTest, EverySetThatReturnedSurvivesAKilledProcess) {
  PlayerPrefs::Close();  // no connection crosses the fork
  testing_support::ChildProcess child([](int reports) { runBurst(reports); });
  ASSERT_TRUE(child.started());

  std::vector<std::uint32_t> reported;
  // The first call stops at exactly 1000 reports. The second starts with 1000 already held, so the
  // count moves past that number and the loop runs until the pipe is at its end.
  const auto readReports = [&] {
    std::uint32_t i;
    while (read(child.channel(), &i, sizeof i) == sizeof i) {
      reported.push_back(i);
      if (reported.size() == 1000) return;
    }
  };
  readReports();
  ASSERT_TRUE(child.Kill()) << "the child must die mid-burst";
  readReports();  // then what the child completed before it died, up to the end of the pipe
  ASSERT_GE(reported.size(), 1000u);

  // Reading here opens the store anew in the parent, on the files as the killed child left them.
  for (std::uint32_t i : reported)
    ASSERT_EQ(PlayerPrefs::GetString(burstKey(i)), burstValue(i)) << "value " << i;
  // The child may have stored a further counter without living to report it, so the counter can be
  // ahead of the last report but never behind it.
  EXPECT_GE(PlayerPrefs::GetInt("counter", -1), static_cast<int>(reported.back()));
  // A store that fell back to memory would mean the file could not be opened after the kill.
  EXPECT_FALSE(PlayerPrefs::IsInMemory());
}

}  // namespace
