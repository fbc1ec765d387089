#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The own report tracker's queue on disk, in the record-file format: new events are appended to
// "eventBatch.json"; to send, that file is moved aside to "eventBatchInFlight.json", the backlog, which
// leaves in batches of at most maxBatchEvents records and maxBatchBytes of JSON, oldest first, so that each
// fits the request's time-out. A batch is removed from the backlog only once the server has accepted it (or
// refused it for good); one that failed, or was cut off by a kill, is sent again: an event may arrive twice,
// but it is never lost. The queue file is bounded by its readable records; when it is full, unreadable lines
// go first, then the oldest events, counted in a log line. A directory (or anything else that is no file)
// where a queue file belongs is logged and moved aside. Main thread only.
class EventBatchQueue {
 public:
  struct Limits {
    std::size_t maxEvents = 10000;
    std::uintmax_t maxBytes = 5u << 20;
    std::size_t maxBatchEvents = 100;
    std::size_t maxBatchBytes = 64u << 10;  // of record JSON: about 100 typical events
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
  // The records of the batch to send, oldest first: the front of the backlog when there is one, else of the
  // queue, moved aside. Unreadable records are logged and skipped. Absent when nothing readable is pending.
  std::optional<std::vector<nlohmann::ordered_json>> TakeBatch();
  // The server accepted the batch that TakeBatch returned: it leaves the backlog. True when more of the
  // backlog is waiting.
  bool Accepted();
  // The server refused it for good: it goes as an accepted one does.
  bool Refused() { return Accepted(); }

  // Events in the queue file (not counting a batch in flight).
  std::size_t QueuedEvents();
  std::size_t droppedEvents() const { return dropped_; }

 private:
  void Measure();
  void Trim(std::uintmax_t incomingBytes);
  bool OpenForAppend();
  void CloseFile();
  // True when the path holds a file or nothing; anything else there is moved aside (logged).
  static bool FileOrNothing(const std::string& path);

  std::string queuePath_;
  std::string inFlightPath_;
  Limits limits_;
  int fd_ = -1;  // the queue file, open for appending
  bool measured_ = false;
  std::size_t events_ = 0;
  std::uintmax_t bytes_ = 0;
  std::size_t dropped_ = 0;
  std::size_t batchLines_ = 0;  // stored lines of the backlog that the batch in flight covers
};
