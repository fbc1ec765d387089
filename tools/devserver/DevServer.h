#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace devserver {

// Faults the server injects on purpose, each request drawing its own chance.
struct Faults {
  double failRate = 0.0;      // answer status 500
  double dropRate = 0.0;      // close the connection without an answer
  double stallSeconds = 0.0;  // wait this long before answering (or until ReleaseStalls)
  double stallRate = 1.0;     // the share of requests that stall, when stallSeconds is set
  double garbageRate = 0.0;   // answer status 200 with a truncated body that is no valid JSON
};

// What "/report/login" answers: the batch interval and size, the retry count and the event key table.
struct LoginAnswer {
  int intervalTime = 30;
  int poolSize = 30;
  int loginRetryCount = 0;
  nlohmann::json keys = nlohmann::json::array();  // EventKey records: {"id", "name", "off"}
  bool withKeyTable = true;  // false leaves "data" out of login and batch answers, so clients keep logging in
};

struct Options {
  int port = 8080;                            // 0 takes any free port
  std::filesystem::path logPath;              // one JSON line per request; none when empty
  std::optional<std::string> configDocument;  // the game configuration served; a built-in one when absent
  LoginAnswer login;
  Faults faults;
  std::uint64_t seed = 1;
  std::filesystem::path webRoot;  // the page's files, served under /play/; none when empty
};

// A development report server on 127.0.0.1: serves a game configuration, answers logins and event batches,
// takes the tracking GETs and the framed error reports, and records every request.
class DevServer {
 public:
  explicit DevServer(Options options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Binds 127.0.0.1 and serves on a thread of its own; false (with the reason) when the port is taken.
  bool Start(std::string* error = nullptr);
  void Stop();
  int port() const { return port_; }
  std::string url() const;  // "http://127.0.0.1:<port>/"

  void SetFaults(const Faults& faults);
  Faults faults() const;
  void SetLoginAnswer(LoginAnswer answer);
  // Lets every stalled request answer now.
  void ReleaseStalls();

  // Requests being answered right now (a stalled one included).
  int ActiveRequests() const { return active_; }

  // The document served at "/config".
  std::string ConfigDocument() const;

  // Every request so far, oldest first, as written to the log.
  std::vector<nlohmann::ordered_json> Requests() const;
  std::size_t Count(std::string_view kind, bool acceptedOnly = false) const;
  // Blocks until the predicate holds over the records or the real-time limit passes.
  bool WaitFor(const std::function<bool(const std::vector<nlohmann::ordered_json>&)>& predicate,
               double seconds) const;

  // The document served at "/config" when none is given: every tracker and the error reporter switched on.
  static std::string DefaultConfigDocument(const std::string& baseUrl);

 private:
  enum class Fault { None, Fail, Drop, Garbage };
  void Install();
  // The stall's epoch is read with the draw, so that a release between the two still ends the stall.
  Fault Draw(double* stall, std::uint64_t* stallEpoch);
  void Stall(double seconds, std::uint64_t epoch);
  void Record(nlohmann::ordered_json record);

  Options options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> finished_{false};
  std::atomic<int> active_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<nlohmann::ordered_json> records_;
  std::ofstream log_;
  std::mt19937_64 random_;
  std::uint64_t stallEpoch_ = 0;
  bool stopping_ = false;
};

// The payload of a framed report: the short form is the payload and four zero bytes, the long form two zero
// bytes, the body length as a big-endian 32-bit number, the payload and two zero bytes. Absent when the body
// is neither.
std::optional<std::string> DecodeReportFrame(std::string_view body);

}  // namespace devserver
