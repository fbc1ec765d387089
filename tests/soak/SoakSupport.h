#pragma once
// Processes and records of the soak runs: the game binary and the development server as child processes,
// the server's request log, the report tracker's queue files and the game's stored progress.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/GameRunRecords.h"

namespace soak {

using ordered = nlohmann::ordered_json;
namespace fs = std::filesystem;

using testing_support::ChildProcess;
using testing_support::EventKey;
using testing_support::Lines;
using testing_support::QueuedInLog;
using testing_support::ReadFile;
double WallSeconds();  // a steady clock
// An environment number, or the fallback when unset or not a number.
double EnvNumber(const char* name, double fallback);

// Resident memory of a running process in kB (VmRSS), 0 when it is gone.
long VmRssKb(pid_t pid);

// ballmerge-devserver on 127.0.0.1, as a process of its own, appending one JSON line per request to a log.
class ServerProcess {
 public:
  ServerProcess(fs::path dir, fs::path log) : dir_(std::move(dir)), log_(std::move(log)) {}
  ~ServerProcess() { Stop(); }
  // Any free port when `port` is 0; the extra arguments are faults and login answers.
  bool Start(const std::vector<std::string>& extra, int port = 0);
  void Stop();
  // Every request the server logged, read once it has stopped: a handler still stalled when the run ended
  // writes its line only as the server shuts down.
  std::vector<ordered> StopAndReadRecords();
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  const fs::path& log() const { return log_; }

 private:
  fs::path dir_, log_;
  std::unique_ptr<testing_support::ChildProcess> process_;
  int port_ = 0;
  int starts_ = 0;
};

// The arguments of a headless bot run in host mode against the server at `url`.
std::vector<std::string> GameArgs(const std::string& binary, const std::string& url, const fs::path& dataDir,
                                  double seconds, std::uint64_t seed, const std::string& logLevel);

// The events in a queue file; `unreadable` counts the lines that could not be read back.
std::vector<std::string> EventsInFile(const fs::path& path, int* unreadable);
// Every request in the server's log, oldest first.
std::vector<ordered> ServerRecords(const fs::path& log);
// How often the server accepted each event in a batch (status 200).
std::map<std::string, int> Delivered(const std::vector<ordered>& records);
std::size_t CountKind(const std::vector<ordered>& records, const std::string& kind);

// The stored progress of the game, as the game keeps it in its settings.
struct Progress {
  int bestScore = 0, level = 0, gold = 0, freeNum = 0, magnetNum = 0, vibrateNum = 0, bombNum = 0;
  int shapeId = 0;
  std::string shapeIDs;
  bool operator==(const Progress&) const = default;
  std::string Text() const;
  static std::optional<Progress> Parse(const std::string& line);
};
// Read from the data directory's settings file (and closed again, so a child can open it).
Progress StoredProgress(const fs::path& dataDir);

}  // namespace soak
