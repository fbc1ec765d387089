#include "sdk/tracking/EventBatchQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "sdk/config/records/JsonTextUtil.h"

namespace {

// The record lines of a file as they are stored (Base64), blank separator lines left out.
std::vector<std::string> StoredLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find_first_not_of(" \t\r") != std::string::npos) lines.push_back(std::move(line));
  return lines;
}

// One record as written: its Base64 line, a line feed and the blank line.
std::uintmax_t StoredSize(std::size_t jsonBytes) {
  return 4 * ((jsonBytes + 2) / 3) + 2;
}

// The record a stored line holds, or why it holds none.
struct Record {
  nlohmann::ordered_json json;
  std::size_t jsonBytes = 0;
  std::string unreadable;  // empty when the line is a record
};

Record ReadLine(const std::string& line) {
  Record record;
  std::string text;
  try {
    text = JsonTextUtil::DecryptNew(line, JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY);
  } catch (const std::exception& e) {
    record.unreadable = e.what();
    return record;
  }
  record.json = engine::ParseJsonOrDiscarded<nlohmann::ordered_json>(text);
  record.jsonBytes = text.size();
  if (!record.json.is_object()) record.unreadable = "not a JSON object";
  return record;
}

std::string Joined(const std::vector<std::string>& lines, std::size_t first) {
  std::string bytes;
  for (std::size_t i = first; i < lines.size(); ++i) bytes += lines[i] + "\n\n";
  return bytes;
}

// A name beside the path that keeps the time, for something moved out of the queue's way.
std::string AsideName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%SZ", &utc);
  return path + ".damaged-" + stamp;
}

}  // namespace

EventBatchQueue::EventBatchQueue(const std::filesystem::path& dataDir, Limits limits)
    : queuePath_((dataDir / kQueueFile).string()),
      inFlightPath_((dataDir / kInFlightFile).string()),
      limits_(limits) {}

EventBatchQueue::~EventBatchQueue() {
  CloseFile();
}

bool EventBatchQueue::OpenForAppend() {
  if (fd_ >= 0) return true;
  if (!FileOrNothing(queuePath_)) return false;
  fd_ = ::open(queuePath_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  // A write cut off by an earlier kill leaves a line without its end: start on a line of our own.
  const off_t size = ::lseek(fd_, 0, SEEK_END);
  char last = '\n';
  if (size > 0 && ::pread(fd_, &last, 1, size - 1) == 1 && last != '\n') {
    if (::write(fd_, "\n", 1) != 1) {
      CloseFile();
      return false;
    }
  }
  return true;
}

void EventBatchQueue::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void EventBatchQueue::Measure() {
  if (measured_) return;
  measured_ = true;
  // Only what can be sent counts toward the cap: an unreadable line must not push good records out.
  events_ = 0;
  bytes_ = 0;
  for (const auto& line : StoredLines(queuePath_)) {
    if (!ReadLine(line).unreadable.empty()) continue;
    ++events_;
    bytes_ += line.size() + 2;
  }
}

std::size_t EventBatchQueue::QueuedEvents() {
  Measure();
  return events_;
}

void EventBatchQueue::Append(const std::string& recordJson) {
  Measure();
  const std::uintmax_t incoming = StoredSize(recordJson.size());
  if (events_ + 1 > limits_.maxEvents || bytes_ + incoming > limits_.maxBytes) Trim(incoming);
  // The record line exactly as JsonTextUtil writes it: the scrambled Base64, a line feed, the blank line.
  const std::string line =
      JsonTextUtil::EncryptNew(recordJson, JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY) + "\n\n";
  std::size_t written = 0;
  while (OpenForAppend() && written < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  if (written < line.size()) {
    engine::Debug::LogError(
        fmt::format("VexoDataTracker: cannot write {0}: {1}", queuePath_, std::strerror(errno)));
    CloseFile();  // opened again, and the torn line stepped past, on the next append
    return;
  }
  ++events_;
  bytes_ += incoming;
  if (engine::Debug::TakesInfo()) engine::Debug::Log("===========Save data success. textPath:" + queuePath_);
}

void EventBatchQueue::Trim(std::uintmax_t incomingBytes) {
  // Unreadable lines go first; then the oldest records, a tenth more than needed, so that a full queue is
  // rewritten once per many events, not on every one.
  std::vector<std::string> lines;
  std::size_t unreadable = 0;
  for (auto& line : StoredLines(queuePath_)) {
    if (ReadLine(line).unreadable.empty())
      lines.push_back(std::move(line));
    else
      ++unreadable;
  }
  const std::size_t keepEvents = limits_.maxEvents - std::max<std::size_t>(1, limits_.maxEvents / 10);
  const std::uintmax_t keepBytes =
      limits_.maxBytes - std::min(limits_.maxBytes, incomingBytes + limits_.maxBytes / 10);
  std::size_t first = lines.size() > keepEvents ? lines.size() - keepEvents : 0;
  std::uintmax_t kept = 0;
  for (std::size_t i = first; i < lines.size(); ++i) kept += lines[i].size() + 2;
  while (first < lines.size() && kept > keepBytes) kept -= lines[first++].size() + 2;

  CloseFile();
  if (!JsonTextUtil::ReplaceWhole(queuePath_, Joined(lines, first))) {
    engine::Debug::LogWarning("VexoDataTracker: cannot trim the event queue " + queuePath_);
    return;
  }
  dropped_ += first;
  events_ = lines.size() - first;
  bytes_ = kept;
  if (unreadable > 0)
    engine::Debug::LogWarning(
        fmt::format("VexoDataTracker: event queue full, dropped {0} unreadable lines", unreadable));
  if (first > 0)
    engine::Debug::LogWarning(fmt::format(
        "VexoDataTracker: event queue full, dropped the {0} oldest events ({1} dropped in this run)", first,
        dropped_));
}

bool EventBatchQueue::FileOrNothing(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found ||
      status.type() == std::filesystem::file_type::regular)
    return true;
  const std::string aside = AsideName(path);
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    engine::Debug::LogError(
        fmt::format("VexoDataTracker: {0} is not a file and cannot be moved aside: {1}", path, ec.message()));
    return false;
  }
  engine::Debug::LogWarning(
      fmt::format("VexoDataTracker: {0} is not a file; moved aside to {1}", path, aside));
  return true;
}

bool EventBatchQueue::HasPending() const {
  return JsonTextUtil::IsHas(inFlightPath_) || JsonTextUtil::IsHas(queuePath_);
}

std::optional<std::vector<nlohmann::ordered_json>> EventBatchQueue::TakeBatch() {
  if (!FileOrNothing(inFlightPath_)) return std::nullopt;
  if (!JsonTextUtil::IsHas(inFlightPath_)) {
    if (!FileOrNothing(queuePath_) || !JsonTextUtil::IsHas(queuePath_)) return std::nullopt;
    CloseFile();
    std::error_code ec;
    std::filesystem::rename(queuePath_, inFlightPath_, ec);
    if (ec) {
      engine::Debug::LogWarning("VexoDataTracker: cannot move the event queue aside: " + ec.message());
      return std::nullopt;
    }
    events_ = 0;
    bytes_ = 0;
  }
  // The front of the backlog, up to the bounds; unreadable lines there go with it.
  const auto lines = StoredLines(inFlightPath_);
  std::vector<nlohmann::ordered_json> records;
  std::size_t bytes = 0;
  batchLines_ = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Record record = ReadLine(lines[i]);
    if (!record.unreadable.empty()) {
      JsonTextUtil::LogSkipped(inFlightPath_, i + 1, record.unreadable);
      batchLines_ = i + 1;
      continue;
    }
    if (!records.empty() &&
        (records.size() >= limits_.maxBatchEvents || bytes + record.jsonBytes > limits_.maxBatchBytes))
      break;
    bytes += record.jsonBytes;
    records.push_back(std::move(record.json));
    batchLines_ = i + 1;
  }
  if (records.empty()) {
    // Nothing in it can ever be sent.
    JsonTextUtil::DeleteText({inFlightPath_});
    return std::nullopt;
  }
  return records;
}

bool EventBatchQueue::Accepted() {
  const auto lines = StoredLines(inFlightPath_);
  const std::size_t sent = batchLines_;
  batchLines_ = 0;
  if (sent >= lines.size()) {
    JsonTextUtil::DeleteText({inFlightPath_});
    return false;
  }
  // What failed to be rewritten is sent again: at least once, never lost.
  JsonTextUtil::ReplaceWhole(inFlightPath_, Joined(lines, sent));
  return true;
}
