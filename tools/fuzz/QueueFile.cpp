// The own report tracker's queue on disk as a kill or a bad disk may leave it: any bytes in the queue file
// and in the batch in flight. An event appended then (the queue small enough to be trimmed) is sent: it is
// the last record of the batches taken until nothing is pending, and nothing crashes on the way.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "sdk/tracking/EventBatchQueue.h"
#include "tools/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto dir = fuzz::DataDir() / "queue";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  // The first byte says where the rest goes: the queue file, the batch in flight, or split between them.
  const auto bytes = fuzz::Text(data, size);
  const auto rest = bytes.empty() ? bytes : bytes.substr(1);
  const int where = bytes.empty() ? 0 : data[0] % 3;
  const std::size_t half = where == 2 ? rest.size() / 2 : where == 0 ? rest.size() : 0;
  if (where != 1) fuzz::WriteFile(dir / EventBatchQueue::kQueueFile, rest.substr(0, half));
  if (where != 0) fuzz::WriteFile(dir / EventBatchQueue::kInFlightFile, rest.substr(half));

  const std::string event = R"({"eventName":"level_up","clientTime":1700000000000,"extendParams":{}})";
  {
    EventBatchQueue queue(dir, {.maxEvents = 8, .maxBytes = 2048});
    (void)queue.QueuedEvents();
    queue.Append(event);
    std::optional<nlohmann::ordered_json> last;
    for (int round = 0; round < 3 && queue.HasPending(); ++round) {
      auto batch = queue.TakeBatch();
      if (!batch) continue;
      FUZZ_CHECK(!batch->empty());
      last = batch->back();
      queue.Accepted();
    }
    FUZZ_CHECK(!queue.HasPending());
    FUZZ_CHECK(last && last->dump() == nlohmann::ordered_json::parse(event).dump());
  }
  return 0;
}
