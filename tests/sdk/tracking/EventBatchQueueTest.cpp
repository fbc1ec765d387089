/*
 * Prepares queue files on disk, opens a queue on the same directory and checks what a batch taken
 * from it holds. Good records are written through JsonTextUtil and junk is appended raw, before
 * the queue is constructed. The number inside a record shows which ones survived and in what
 * order, while the captured log and the directory show what was thrown out or moved aside.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/config/records/JsonTextUtil.h"
#include "sdk/tracking/EventBatchQueue.h"
#include "tests/sdk/config/ConfigTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

std::string Record(int n) {
  return R"({"eventName":"Get_Coin","clientTime":1,"extendParams":{"n":")" + std::to_string(n) + R"("}})";
}

// The "n" of each record, in order.
std::vector<int> Numbers(const std::optional<std::vector<nlohmann::ordered_json>>& records) {
  // An absent batch gives an empty list, so a comparison with it fails cleanly instead of reading
  // an empty optional.
  std::vector<int> numbers;
  if (records)
    for (const auto& r : *records) numbers.push_back(std::stoi(r["extendParams"]["n"].get<std::string>()));
  return numbers;
}

class EventBatchQueueTest : public ::testing::Test {
 protected:
  // Five good records, then one unreadable line of a megabyte.
  void WriteQueueWithJunk() {
    for (int n = 0; n < 5; ++n) JsonTextUtil::WriteData(queuePath(), Record(n));
    std::ofstream(queuePath(), std::ios::app) << std::string(1 << 20, '!') << "\n\n";
  }
  std::string queuePath() const { return (dir.path() / EventBatchQueue::kQueueFile).string(); }
  std::string inFlightPath() const { return (dir.path() / EventBatchQueue::kInFlightFile).string(); }

  testing_support::TempDir dir;
  sdk_config_testing::LogCapture log;
};

}  // namespace

TEST_F(EventBatchQueueTest, AnUnreadableLineNeitherCountsTowardTheCapNorPushesGoodRecordsOut) {
  WriteQueueWithJunk();
  EventBatchQueue::Limits limits;
  // 65,536 bytes against 1,048,576 of junk: all six records can stay only if the junk is left out
  // of the sum.
  limits.maxBytes = 64u << 10;  // far below the junk, far above the records
  EventBatchQueue queue(dir.path(), limits);
  queue.Append(Record(5));
  EXPECT_EQ(queue.QueuedEvents(), 6u);
  EXPECT_EQ(queue.droppedEvents(), 0u);
  EXPECT_EQ(Numbers(queue.TakeBatch()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(EventBatchQueueTest, AFullQueueDropsItsUnreadableLinesBeforeItsOldestRecords) {
  WriteQueueWithJunk();
  EventBatchQueue::Limits limits;
  // Records 0 to 4 fill the cap and record 5 makes six, so record 0 has to go. The dropped count
  // is then 1: the junk line shows up in the log, not in that count.
  limits.maxEvents = 5;
  EventBatchQueue queue(dir.path(), limits);
  queue.Append(Record(5));
  EXPECT_EQ(queue.droppedEvents(), 1u);
  EXPECT_LT(std::filesystem::file_size(queuePath()), 4096u) << "the junk is gone";
  EXPECT_TRUE(log.Has("dropped 1 unreadable lines"));
  EXPECT_EQ(Numbers(queue.TakeBatch()), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(EventBatchQueueTest, ADirectoryWhereTheBatchBelongsIsMovedAsideAndTheQueueGoesOn) {
  // The inner directory makes the outer one non-empty, so a plain remove of it fails, as does
  // renaming a file over it.
  std::filesystem::create_directories(std::filesystem::path(inFlightPath()) / "inside");
  EventBatchQueue queue(dir.path());
  for (int n = 0; n < 3; ++n) queue.Append(Record(n));
  EXPECT_EQ(Numbers(queue.TakeBatch()), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(queue.Accepted());
  EXPECT_FALSE(queue.HasPending());
  EXPECT_TRUE(
      log.Has("is not a file; moved aside to " + inFlightPath() + ".damaged-", engine::LogType::Warning));
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    aside += entry.is_directory() &&
             entry.path().filename().string().starts_with("eventBatchInFlight.json.damaged-");
  EXPECT_EQ(aside, 1);
}
