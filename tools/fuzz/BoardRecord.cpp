// The kept board as a damaged or hostile settings file may hold it: any bytes either read as a record or are
// refused with a reason, and a record that was read writes itself back to a text that reads as the same
// record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/board/BoardRecord.h"
#include "tools/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto record = BoardRecord::Parse(fuzz::Text(data, size), &error);
  if (!record) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(record->balls.size() <= BoardRecord::kMaxBalls);
  const auto again = BoardRecord::Parse(record->ToText());
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(*again == *record);
  return 0;
}
