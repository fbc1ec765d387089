/*
 * Runs a local HTTP server that stands in for a report backend and can misbehave on demand. Start
 * installs the routes, binds the port and hands the listening to a thread; from then on handlers
 * run on pool threads. A report request passes through one wrapper that draws a fault, waits out a
 * stall, builds the normal answer, spoils it if the draw says so and appends a record. The mutex
 * guards the records, the changeable options, the random generator and the stall state, and one
 * condition variable wakes both stalled handlers and callers waiting on the records.
 */
#include "tools/devserver/DevServer.h"
#include "engine/core/JsonParse.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>

#include <httplib.h>

#include "tools/devserver/Dashboard.h"
#include "tools/devserver/WebRoot.h"

namespace devserver {
namespace {

using ordered = nlohmann::ordered_json;

// Wall-clock time, which can jump when the system clock is set; "seq" is the reliable order of
// records.
std::int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A body as JSON when it is JSON, else as text.
ordered BodyValue(const std::string& body) {
  auto parsed = engine::ParseJsonOrDiscarded<ordered>(body);
  if (!parsed.is_discarded()) return parsed;
  return body;
}

// Takes an int because DevServer::Fault is private to the class. The numbers follow the
// declaration order of that enum, so reordering it changes the names written to the records.
const char* FaultName(int kind) {
  switch (kind) {
    case 1:
      return "fail";
    case 2:
      return "drop";
    case 3:
      return "garbage";
    default:
      return "none";
  }
}

// Shuts the socket of this request's connection, so the client sees it closed before any byte of an answer.
// cpp-httplib keeps sockets to itself; the connection is the one whose peer is the request's remote end.
void DropConnection(const httplib::Request& req) {
  for (int fd = 0; fd < 4096; ++fd) {
    sockaddr_in peer{};
    socklen_t size = sizeof(peer);
    // Most numbers in the range are no connected socket; getpeername fails for those, the
    // listening socket included, and the scan moves on.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET)
      continue;
    if (ntohs(peer.sin_port) != req.remote_port) continue;
    char address[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, address, sizeof(address));
    if (req.remote_addr == address) {
      // The descriptor is shut down but not closed: cpp-httplib still owns it, and closing it here
      // could let the number be reused before the library closes it again.
      shutdown(fd, SHUT_RDWR);
      return;
    }
  }
}

}  // namespace

// An empty payload is a valid result, distinct from nullopt: four zero bytes decode to an empty
// string.
std::optional<std::string> DecodeReportFrame(std::string_view body) {
  // Plain char may be signed, and a byte of 0x80 or more would then spoil the length below.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(body[i]); };
  const std::size_t n = body.size();
  // The long form is tried first, since a long frame whose payload ends in two zero bytes also has
  // the short form's ending. The length counts the whole body: "abc" travels as 11 bytes, with 11
  // in bytes 2 to 5, and substr(6, 3) gets it back. On a mismatch the short form still gets its
  // chance.
  if (n >= 8 && byte(0) == 0 && byte(1) == 0 && byte(n - 1) == 0 && byte(n - 2) == 0) {
    const std::uint32_t length = (std::uint32_t{byte(2)} << 24) | (std::uint32_t{byte(3)} << 16) |
                                 (std::uint32_t{byte(4)} << 8) | std::uint32_t{byte(5)};
    if (length == n) return std::string(body.substr(6, n - 8));
  }
  if (n >= 4 && byte(n - 1) == 0 && byte(n - 2) == 0 && byte(n - 3) == 0 && byte(n - 4) == 0)
    return std::string(body.substr(0, n - 4));
  return std::nullopt;
}

// options_ is declared before random_, so it is already filled when the seed is read from it.
DevServer::DevServer(Options options) : options_(std::move(options)), random_(options_.seed) {}

DevServer::~DevServer() {
  Stop();
}

// The port is known once Start has bound it, so with port 0 in the options a URL taken earlier is
// of no use.
std::string DevServer::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// baseUrl must end with a slash, as url() does, because "ocean" is appended directly. The
// "extraInfo" value is a string holding JSON, not a nested object.
std::string DevServer::DefaultConfigDocument(const std::string& baseUrl) {
  ordered config = {
      {"userLabel", "UserA"},
      {"labelRatio", 100},
      {"openErrorReport", true},
      {"openDataTracker", true},
      {"openDataTrackerBase", true},
      {"openDataTrackerProbability", 1.0},
      {"trackIoConfig", {{"OpenVexoReYunTracker", true}, {"VexoReYunTrackerUrl", baseUrl + "ocean"}}},
      // The simulated ad network, for a host (ballmerge --sdk-host) to initialise its ads with.
      {"adConfigs", ordered::array({{{"adID", "simulated"},
                                     {"enableInterstitial", true},
                                     {"enableReward", true},
                                     {"enableSplash", true},
                                     {"enableReenterAd", false},
                                     {"appID", "simulated-app"},
                                     {"rewardID", "simulated-reward"},
                                     {"interstitialID", "simulated-interstitial"},
                                     {"splashID", "simulated-splash"},
                                     {"extraInfo", R"({"rewardSeconds": 8, "interstitialSeconds": 4})"}}})}};
  return ordered{{"configs", ordered::array({config})}}.dump(2);
}

bool DevServer::Start(std::string* error) {
  if (!options_.logPath.empty()) {
    // Append mode keeps the lines of earlier runs, while "seq" starts at 1 again for each server
    // object.
    log_.open(options_.logPath, std::ios::app);
    if (!log_) {
      if (error) *error = "cannot open the log file " + options_.logPath.string();
      return false;
    }
  }
  server_ = std::make_unique<httplib::Server>();
  // Nagle's algorithm costs ~40 ms per loopback answer; clients keep their connections.
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(100000);
  server_->set_keep_alive_timeout(2);  // idle kept-alive connections hold a thread, and delay a stop
  // A stalled request blocks its pool thread, so the pool size limits how many can stall side by
  // side. The server takes ownership of the pool.
  server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
  server_->set_payload_max_length(64u << 20);
  // Routes go in before the listening thread exists, so no request can meet a half-filled table.
  Install();
  // Both ways of binding are brought to one result: the bound port, or -1 on failure.
  port_ = options_.port == 0 ? server_->bind_to_any_port("127.0.0.1")
                             : (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
  if (port_ <= 0) {
    if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(options_.port);
    server_.reset();
    return false;
  }
  // Must come before the thread starts. Set afterwards, it could erase the flag of a listen that
  // ended at once, and the loop below would spin forever.
  finished_ = false;
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    finished_ = true;
  });
  // A stop before the server runs would be lost (cpp-httplib only stops a running server).
  while (!server_->is_running() && !finished_) std::this_thread::yield();
  return true;
}

// Stalled handlers are woken first; otherwise the join would last as long as their stalls. A
// second call, such as the destructor's after an explicit one, finds no server and no thread to
// join.
void DevServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  // Comes after the join, because the thread uses server_ until it ends.
  server_.reset();
}

// Applies from the next draw on; a request that has already drawn keeps its fault and stall.
void DevServer::SetFaults(const Faults& faults) {
  std::lock_guard lock(mutex_);
  options_.faults = faults;
}

Faults DevServer::faults() const {
  std::lock_guard lock(mutex_);
  return options_.faults;
}

void DevServer::SetLoginAnswer(LoginAnswer answer) {
  std::lock_guard lock(mutex_);
  options_.login = std::move(answer);
}

void DevServer::ReleaseStalls() {
  {
    std::lock_guard lock(mutex_);
    // A counter rather than a flag, so a release ends just the stalls drawn before it. A request
    // that drew epoch 3 wakes when this becomes 4, while the next one draws 4 and waits its full
    // time.
    ++stallEpoch_;
  }
  changed_.notify_all();
}

// Built on each call when no document was given, so the default carries the port actually bound.
std::string DevServer::ConfigDocument() const {
  return options_.configDocument ? *options_.configDocument : DefaultConfigDocument(url());
}

std::vector<nlohmann::ordered_json> DevServer::Requests() const {
  std::lock_guard lock(mutex_);
  return records_;
}

// Accepted means recorded with status 200. That includes garbage answers to valid requests, while
// a dropped request has status 0 and does not count.
std::size_t DevServer::Count(std::string_view kind, bool acceptedOnly) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (const auto& r : records_)
    if (r["kind"] == kind && (!acceptedOnly || r["status"] == 200)) ++n;
  return n;
}

// The predicate runs with mutex_ held, so it must not call Requests, Count or another method that
// locks. It is tested at once and again after each record; on timeout its final value is returned.
bool DevServer::WaitFor(const std::function<bool(const std::vector<nlohmann::ordered_json>&)>& predicate,
                        double seconds) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return predicate(records_); });
}

// The generator is shared, so the lock also keeps its sequence intact. Stall and garbage take a
// random number only when their settings need one, so switching them on shifts the later draws of
// the same seed.
DevServer::Fault DevServer::Draw(double* stall, std::uint64_t* stallEpoch) {
  std::lock_guard lock(mutex_);
  *stallEpoch = stallEpoch_;
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  const Faults& f = options_.faults;
  *stall =
      f.stallSeconds > 0.0 && (f.stallRate >= 1.0 || chance(random_) < f.stallRate) ? f.stallSeconds : 0.0;
  // The first hit wins, so later rates apply to what is left: with dropRate 0.2 and failRate 0.5,
  // failures come to 0.8 * 0.5 = 0.4 of the requests.
  if (chance(random_) < f.dropRate) return Fault::Drop;
  if (chance(random_) < f.failRate) return Fault::Fail;
  if (f.garbageRate > 0.0 && chance(random_) < f.garbageRate) return Fault::Garbage;
  return Fault::None;
}

void DevServer::Stall(double seconds, std::uint64_t epoch) {
  if (seconds <= 0.0) return;
  std::unique_lock lock(mutex_);
  // The wait gives up the mutex, so other requests proceed meanwhile. Each new record wakes it
  // too, but the condition sends it back to sleep until the original deadline.
  changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                    [&] { return stopping_ || stallEpoch_ != epoch; });
}

void DevServer::Record(nlohmann::ordered_json record) {
  {
    std::lock_guard lock(mutex_);
    // Numbered under the same lock as the append and the log write, so numbers have no gaps and
    // log lines follow the order of records_.
    record["seq"] = records_.size() + 1;
    if (log_) log_ << record.dump() << std::endl;
    records_.push_back(std::move(record));
  }
  changed_.notify_all();
}

// Needs server_ to exist. The wrappers copy serve and the answer by value, because the handlers
// outlive this call.
void DevServer::Install() {
  using Answer = std::function<ordered(const httplib::Request&, const std::string& body, httplib::Response&)>;
  // Every report route goes through here: the fault draw, the stall, the answer, the record.
  auto serve = [this](const std::string& kind, const Answer& answer, const httplib::Request& req,
                      const std::string& body, httplib::Response& res) {
    ++active_;
    double stall = 0.0;
    std::uint64_t stallEpoch = 0;
    const Fault fault = Draw(&stall, &stallEpoch);
    Stall(stall, stallEpoch);
    // The time is taken after the stall, so it marks when answering began, not when the request
    // arrived.
    ordered record = {{"time", NowMillis()}, {"method", req.method}, {"path", req.path}, {"kind", kind}};
    record["fault"] = FaultName(static_cast<int>(fault));
    if (stall > 0.0) record["stall"] = stall;
    res.status = 200;
    // Runs even when a fault will replace the answer, so the record still shows what the client
    // sent.
    ordered detail = answer(req, body, res);
    for (auto& [key, value] : detail.items()) record[key] = value;
    if (fault == Fault::Fail) {
      res.status = 500;
      // Removes the headers of the normal answer, which would otherwise go out with the failure
      // text.
      res.headers.clear();
      res.set_content("injected failure", "text/plain");
    } else if (fault == Fault::Drop) {
      // cpp-httplib writes the response after the handler returns, so shutting the socket here
      // comes before any of it.
      DropConnection(req);
    } else if (fault == Fault::Garbage) {
      // What a proxy that cut the answer short would hand on: the first half and a stray byte.
      std::string cut = res.body.substr(0, res.body.size() / 2) + "\x01";
      // Read before the erase below, so the cut body keeps its declared type. An answer of "{}"
      // becomes "{" and the byte 0x01.
      const std::string type = res.get_header_value("Content-Type");
      res.headers.erase("Content-Type");
      res.set_content(std::move(cut), type.empty() ? "application/json" : type);
    }
    record["status"] = fault == Fault::Drop ? 0 : res.status;
    // Recorded before the handler returns, so a client holding its answer finds the request in the
    // records. A dropped client may notice the close slightly earlier.
    Record(std::move(record));
    --active_;
  };
  auto get = [serve](std::string kind, Answer answer) {
    return [serve, kind, answer](const httplib::Request& req, httplib::Response& res) {
      serve(kind, answer, req, std::string(), res);
    };
  };
  // POST bodies are read here rather than by cpp-httplib, which refuses a form-encoded body over 8 KiB, and
  // clients that set no content type of their own send that one.
  auto post = [serve](std::string kind, Answer answer) {
    return [serve, kind, answer](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& reader) {
      std::string body;
      // The body arrives in pieces; returning true asks for the next one.
      reader([&](const char* data, std::size_t size) {
        body.append(data, size);
        return true;
      });
      serve(kind, answer, req, body, res);
    };
  };

  auto login =
      post("login", [this](const httplib::Request&, const std::string& body, httplib::Response& res) {
        LoginAnswer answer;
        {
          std::lock_guard lock(mutex_);
          // Copied under the lock, so the reply is built from one consistent setting even if
          // SetLoginAnswer runs meanwhile.
          answer = options_.login;
        }
        ordered reply = {{"intervalTime", answer.intervalTime},
                         {"poolSize", answer.poolSize},
                         {"loginRetryCount", answer.loginRetryCount}};
        if (answer.withKeyTable) reply["data"] = answer.keys;
        res.set_content(reply.dump(), "application/json");
        return ordered{{"body", BodyValue(body)}};
      });
  auto batch = post("batch", [this](const httplib::Request&, const std::string& body,
                                    httplib::Response& res) {
    LoginAnswer answer;
    {
      std::lock_guard lock(mutex_);
      answer = options_.login;
    }
    ordered batch = BodyValue(body);
    ordered detail = {{"body", batch}};
    // The object test comes first because a body that is not JSON arrives here as a string. An
    // empty array is accepted as a batch of 0 events; a refused body is still recorded, without
    // "events".
    if (batch.is_object() && batch.contains("batchTrackData") && batch["batchTrackData"].is_array()) {
      detail["events"] = batch["batchTrackData"].size();
      res.set_content(answer.withKeyTable ? ordered{{"data", answer.keys}}.dump() : "{}", "application/json");
    } else {
      res.status = 400;
      res.set_content("not a batch", "text/plain");
    }
    return detail;
  });
  auto event = post("event", [](const httplib::Request&, const std::string& body, httplib::Response& res) {
    res.set_content("{}", "application/json");
    return ordered{{"body", BodyValue(body)}};
  });
  auto track = get("track", [](const httplib::Request& req, const std::string&, httplib::Response& res) {
    ordered query = ordered::object();
    // A repeated parameter keeps its last value here; "target" holds the query as it was sent.
    for (const auto& [key, value] : req.params) query[key] = value;
    res.set_content("ok", "text/plain");
    return ordered{{"target", req.target}, {"query", query}};
  });
  auto error = post("error", [](const httplib::Request&, const std::string& body, httplib::Response& res) {
    const auto payload = DecodeReportFrame(body);
    res.set_content("ok", "text/plain");
    if (!payload) {
      res.status = 400;
      return ordered{{"bytes", body.size()}, {"framing", "bad"}};
    }
    // The framing follows from the overhead: 8 bytes for the long form, 4 for the short. A 3-byte
    // payload in an 11-byte body is long, in a 7-byte body short.
    const bool longForm = body.size() == payload->size() + 8;
    return ordered{{"bytes", body.size()}, {"framing", longForm ? "long" : "short"}, {"report", *payload}};
  });
  auto config =
      get("config", [this](const httplib::Request& req, const std::string&, httplib::Response& res) {
        res.set_content(ConfigDocument(), "application/json");
        return ordered{{"target", req.target}};
      });

  // The report tracker appends its paths to a base that ends with "/", so they may begin with two slashes.
  server_->Post(R"(/{1,2}report/login)", login);
  server_->Post(R"(/{1,2}report/batch/event)", batch);
  server_->Post(R"(/{1,2}report/event)", event);
  // Patterns must match the whole path and are tried in the order added. This one takes any prefix
  // before "track/event", such as the "ocean" base of the default configuration.
  server_->Get(R"(/.*track/event/?)", track);
  server_->Post(R"(/+MusicError)", error);
  server_->Get(R"(/+config.*)", config);
  if (!options_.webRoot.empty()) InstallWebRoot(*server_, options_.webRoot);
  Dashboard::Install(*server_, *this);
}

}  // namespace devserver
