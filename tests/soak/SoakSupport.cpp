/*
 * Runs the development server as a child process, builds the command line of a game run against
 * it, and turns what both leave on disk into values a test can compare. The port read from the
 * server's output goes into the URL that the game's arguments are built from. After the server
 * stops, its log becomes JSON records, from which deliveries and request kinds are counted. Queued
 * and delivered events are both reduced to EventKey texts, so they can be matched directly.
 * Progress has two sources, a line of text from a running game and the settings in its data
 * directory.
 */
#include "tests/soak/SoakSupport.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/config/records/JsonTextUtil.h"

namespace soak {

// Only the difference between two calls has a meaning, as the clock's starting point is
// unspecified.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double EnvNumber(const char* name, double fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // The whole text has to be a number: "12" gives 12, while "12x" stops at the x and gives the
  // fallback.
  return *end == '\0' ? v : fallback;
}

long VmRssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  // strtol skips the padding and stops at the unit, so "VmRSS:   5120 kB" gives 5120.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// A server that is still running is stopped first, so this also restarts it; passing the earlier
// port keeps the address that a game already has.
bool ServerProcess::Start(const std::vector<std::string>& extra, int port) {
  Stop();
  std::vector<std::string> args = {BALLMERGE_DEVSERVER_BINARY, "--port", std::to_string(port), "--log",
                                   log_.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  // Numbered files keep the output of each start apart from that of the ones before.
  const auto out = dir_ / ("server-out" + std::to_string(++starts_));
  process_ = std::make_unique<ChildProcess>(args, out, dir_ / ("server-err" + std::to_string(starts_)));
  if (!process_->started()) return false;
  // It names its address on its first line once it listens.
  static const std::string kMark = "serving on http://127.0.0.1:";
  bool listening = false;
  testing_support::PollFor(20, [&] {
    const std::string text = ReadFile(out);
    const auto at = text.find(kMark);
    // The line end must be there too, or a half-written port such as 80 of 8080 could be taken for
    // the whole.
    listening = at != std::string::npos && text.find('\n', at) != std::string::npos;
    if (listening) port_ = std::atoi(text.c_str() + at + kMark.size());
    // A server that died ends the wait at once instead of using up the 20 s.
    return listening || !process_->Running();
  });
  return listening && port_ > 0;
}

// SIGTERM lets the server write its last log lines; Wait turns to SIGKILL after 20 s. With
// process_ reset, a second call does nothing, so the destructor may follow an explicit stop.
void ServerProcess::Stop() {
  if (!process_) return;
  process_->Signal(SIGTERM);
  process_->Wait(20);
  process_.reset();
}

std::vector<ordered> ServerProcess::StopAndReadRecords() {
  Stop();
  return ServerRecords(log_);
}

std::vector<std::string> GameArgs(const std::string& binary, const std::string& url, const fs::path& dataDir,
                                  double seconds, std::uint64_t seed, const std::string& logLevel) {
  // The paths are appended directly, so url has to end in a slash, as ServerProcess::url() does.
  // The binary comes first because the kill test drops that element and parses the rest itself.
  return {binary,           "--headless",
          "--bot",          "--sdk-host",
          "--seconds",      std::to_string(seconds),
          "--seed",         std::to_string(seed),
          "--data-dir",     dataDir.string(),
          "--log-level",    logLevel,
          "--config-url",   url + "config?version={0}&time={1}",
          "--report-url",   url,
          "--error-url",    url + "MusicError",
          "--tracking-url", url + "ocean"};
}

std::vector<std::string> EventsInFile(const fs::path& path, int* unreadable) {
  std::vector<std::string> events;
  const auto texts = JsonTextUtil::ReadRecordTexts(path.string());
  if (!texts) return events;
  // Lines that are not blank but did not come back as records.
  int stored = 0;
  for (const auto& line : Lines(ReadFile(path)))
    if (line.find_first_not_of(" \t\r") != std::string::npos) ++stored;
  // With 5 lines that are not blank and 4 texts read back, bad starts at 1; a text among the 4
  // that is no JSON object makes it 2.
  int bad = stored - static_cast<int>(texts->size());
  for (const auto& text : *texts) {
    const auto record = ordered::parse(text, nullptr, false);
    if (record.is_object())
      events.push_back(EventKey(record));
    else
      ++bad;
  }
  // The count is added, not assigned, so one counter can run over several files and kills.
  if (unreadable) *unreadable += bad;
  return events;
}

std::vector<ordered> ServerRecords(const fs::path& log) {
  std::vector<ordered> records;
  for (const auto& line : Lines(ReadFile(log))) {
    // A line that is cut short or is not a JSON object is left out rather than failing the whole
    // read.
    auto record = ordered::parse(line, nullptr, false);
    if (record.is_object()) records.push_back(std::move(record));
  }
  return records;
}

// A count above 1 means the same event was accepted more than once. Each record must carry a kind
// and a status, as reading a const JSON object does not create missing keys.
std::map<std::string, int> Delivered(const std::vector<ordered>& records) {
  std::map<std::string, int> delivered;
  for (const auto& r : records)
    if (r["kind"] == "batch" && r["status"] == 200)
      for (const auto& e : r["body"]["batchTrackData"]) ++delivered[EventKey(e)];
  return delivered;
}

std::size_t CountKind(const std::vector<ordered>& records, const std::string& kind) {
  std::size_t n = 0;
  for (const auto& r : records)
    if (r["kind"] == kind) ++n;
  return n;
}

// The order of the fields must match Parse. An empty shapeIDs is written as "-", because Parse
// needs a ninth word and would otherwise reject the line.
std::string Progress::Text() const {
  std::ostringstream out;
  out << bestScore << ' ' << level << ' ' << gold << ' ' << freeNum << ' ' << magnetNum << ' ' << vibrateNum
      << ' ' << bombNum << ' ' << shapeId << ' ' << (shapeIDs.empty() ? "-" : shapeIDs);
  return out.str();
}

// Words are split at white space, which works because the shape ids are joined with '|'. A line
// with a missing or non-numeric field gives nullopt, not a half-filled Progress.
std::optional<Progress> Progress::Parse(const std::string& line) {
  std::istringstream in(line);
  Progress p;
  if (!(in >> p.bestScore >> p.level >> p.gold >> p.freeNum >> p.magnetNum >> p.vibrateNum >> p.bombNum >>
        p.shapeId >> p.shapeIDs))
    return std::nullopt;
  if (p.shapeIDs == "-") p.shapeIDs.clear();
  return p;
}

Progress StoredProgress(const fs::path& dataDir) {
  using engine::PlayerPrefs;
  // This setting holds for the whole process and stays on dataDir after the return.
  engine::Application::SetPersistentDataPath(dataDir);
  Progress p;
  // The fallbacks equal the defaults of Progress, so a directory without settings compares equal
  // to a fresh one.
  p.bestScore = PlayerPrefs::GetInt("bestScore", 0);
  p.level = PlayerPrefs::GetInt("level", 0);
  p.gold = PlayerPrefs::GetInt("goldNum", 0);
  p.freeNum = PlayerPrefs::GetInt("freeNum", 0);
  p.magnetNum = PlayerPrefs::GetInt("magnetNum", 0);
  p.vibrateNum = PlayerPrefs::GetInt("vibrateNum", 0);
  p.bombNum = PlayerPrefs::GetInt("bombNum", 0);
  p.shapeId = PlayerPrefs::GetInt("shapeId", 0);
  p.shapeIDs = PlayerPrefs::GetString("shapeIDs", "");
  PlayerPrefs::Close();
  return p;
}

}  // namespace soak
