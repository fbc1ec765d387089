#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The own report tracker's queue on disk, in the record-file format: new events are appended to
// "eventBatch.json"; a batch is that file moved aside to "eventBatchInFlight.json", which is deleted only
// once the server has accepted it (or refused it for good). A batch that failed, or was cut off by a kill, is
// sent again: an event may arrive twice, but it is never lost. The queue file is bounded; when it is full the
// oldest events are dropped and counted in a log line. Main thread only.
class EventBatchQueue {
 public:
  struct Limits {
    std::size_t maxEvents = 10000;
    std::uintmax_t maxBytes = 5u << 20;
  };

  static constexpr const char* kQueueFile = "eventBatch.json";
  static constexpr const char* kInFlightFile = "eventBatchInFlight.json";

  explicit EventBatchQueue(const std::filesystem::path& dataDir) : EventBatchQueue(dataDir, Limits()) {}
  EventBatchQueue(const std::filesystem::path& dataDir, Limits limits);
  ~EventBatchQueue();
  EventBatchQueue(const EventBatchQueue&) = delete;
  EventBatchQueue& operator=(const EventBatchQueue&) = delete;

  const std::string& queuePath() const { return queuePath_; }
  const std::string& inFlightPath() const { return inFlightPath_; }

  // Appends one record (its JSON text), dropping the oldest queued records first when the file is full.
  void Append(const std::string& recordJson);
  // A batch is waiting: a queue file, or a batch that has not been accepted yet.
  bool HasPending() const;
  // The records of the batch to send, oldest first: the unaccepted batch when there is one, else the queue,
  // moved aside. Unreadable records are logged and skipped. Absent when nothing readable is pending.
  std::optional<std::vector<nlohmann::ordered_json>> TakeBatch();
  // The server accepted the batch that TakeBatch returned.
  void Accepted();
  // The server refused it for good: it goes as an accepted one does.
  void Refused() { Accepted(); }

  // Events in the queue file (not counting a batch in flight).
  std::size_t QueuedEvents();
  std::size_t droppedEvents() const { return dropped_; }

 private:
  void Measure();
  void Trim(std::uintmax_t incomingBytes);
  bool OpenForAppend();
  void CloseFile();

  std::string queuePath_;
  std::string inFlightPath_;
  Limits limits_;
  int fd_ = -1;  // the queue file, open for appending
  bool measured_ = false;
  std::size_t events_ = 0;
  std::uintmax_t bytes_ = 0;
  std::size_t dropped_ = 0;
};
