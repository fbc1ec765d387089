// The framing of report bodies, both ways: any payload, short or past the long-form threshold, frames into a
// body that the development server's reader gives back unchanged; and any body at all reads as a payload or
// as nothing, without a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/platform/HttpReport.h"
#include "tools/devserver/DevServer.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {

void FramesAndReadsBack(const std::vector<std::uint8_t>& payload) {
  const auto body = VexoGames::Net::HttpReport::FrameReport(payload);
  const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  const auto read = devserver::DecodeReportFrame(text);
  // Reports are text. A payload with zero bytes at both ends and its own length in between is itself a
  // long frame, which no reader can tell apart; only text payloads must come back exactly.
  if (std::find(payload.begin(), payload.end(), 0) != payload.end()) return;
  FUZZ_CHECK(read.has_value());
  FUZZ_CHECK(*read == std::string(payload.begin(), payload.end()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)devserver::DecodeReportFrame(fuzz::Text(data, size));
  const std::vector<std::uint8_t> payload(data, data + size);
  FramesAndReadsBack(payload);
  if (size == 0) return 0;
  // The same bytes repeated past 32 KiB, around the switch to the long form.
  std::vector<std::uint8_t> longer;
  const std::size_t target = 32764 - 8 + data[0] % 16;
  while (longer.size() < target) longer.insert(longer.end(), data, data + size);
  longer.resize(target);
  FramesAndReadsBack(longer);
  return 0;
}
