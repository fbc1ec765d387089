#include "sdk/tracking/EventBatchQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
  events_ = StoredLines(queuePath_).size();
  std::error_code ec;
  const auto size = std::filesystem::file_size(queuePath_, ec);
  bytes_ = ec ? 0 : size;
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
  engine::Debug::Log("===========Save data success. textPath:" + queuePath_);
}

void EventBatchQueue::Trim(std::uintmax_t incomingBytes) {
  // Drop a tenth more than needed, so a full queue is rewritten once per many events, not on every one.
  auto lines = StoredLines(queuePath_);
  const std::size_t keepEvents = limits_.maxEvents - std::max<std::size_t>(1, limits_.maxEvents / 10);
  const std::uintmax_t keepBytes =
      limits_.maxBytes - std::min(limits_.maxBytes, incomingBytes + limits_.maxBytes / 10);
  std::size_t first = lines.size() > keepEvents ? lines.size() - keepEvents : 0;
  std::uintmax_t kept = 0;
  for (std::size_t i = first; i < lines.size(); ++i) kept += lines[i].size() + 2;
  while (first < lines.size() && kept > keepBytes) kept -= lines[first++].size() + 2;

  // Written aside and renamed: a kill leaves either the old queue or the trimmed one.
  const std::string partial = queuePath_ + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    for (std::size_t i = first; i < lines.size(); ++i) out << lines[i] << "\n\n";
    if (!out) {
      engine::Debug::LogWarning("VexoDataTracker: cannot trim the event queue " + queuePath_);
      return;
    }
  }
  CloseFile();
  std::error_code ec;
  std::filesystem::rename(partial, queuePath_, ec);
  if (ec) {
    engine::Debug::LogWarning("VexoDataTracker: cannot trim the event queue " + queuePath_ + ": " +
                              ec.message());
    return;
  }
  dropped_ += first;
  events_ = lines.size() - first;
  bytes_ = kept;
  engine::Debug::LogWarning(fmt::format(
      "VexoDataTracker: event queue full, dropped the {0} oldest events ({1} dropped in this run)", first,
      dropped_));
}

bool EventBatchQueue::HasPending() const {
  return JsonTextUtil::IsHas(inFlightPath_) || JsonTextUtil::IsHas(queuePath_);
}

std::optional<std::vector<nlohmann::ordered_json>> EventBatchQueue::TakeBatch() {
  if (!JsonTextUtil::IsHas(inFlightPath_)) {
    if (!JsonTextUtil::IsHas(queuePath_)) return std::nullopt;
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
  const auto texts = JsonTextUtil::ReadRecordTexts(inFlightPath_);
  std::vector<nlohmann::ordered_json> records;
  if (texts) {
    records.reserve(texts->size());
    for (std::size_t i = 0; i < texts->size(); ++i) {
      auto record = engine::ParseJsonOrDiscarded<nlohmann::ordered_json>((*texts)[i]);
      if (record.is_object())
        records.push_back(std::move(record));
      else
        JsonTextUtil::LogSkipped(inFlightPath_, i + 1, "not a JSON object");
    }
  }
  if (records.empty()) {
    // Nothing in it can ever be sent.
    JsonTextUtil::DeleteText({inFlightPath_});
    return std::nullopt;
  }
  return records;
}

void EventBatchQueue::Accepted() {
  JsonTextUtil::DeleteText({inFlightPath_});
}
