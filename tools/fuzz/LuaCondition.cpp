// Conditions from the server run as Lua in the sandbox: whatever the text, hostile or broken, the call gives
// true or false within its instruction and memory limits, and leaves no state behind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/config/expressions/EvalUtils.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {

using NewLogic::eval::EvalUtils;
using NewLogic::eval::EvalValues;

const EvalValues& Values() {
  static const EvalValues values = [] {
    EvalValues v;
    v["times"] = std::int32_t{3};
    v["contribution"] = 1.5;
    v["ecpm"] = 35.5f;
    v["hour"] = std::int64_t{23};
    v["label"] = std::string("UserA");
    v["first"] = true;
    v["missing"] = std::monostate{};
    return v;
  }();
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::Text(data, size);
  // As the configuration gives it (an expression after "return"), and as a whole chunk of statements.
  (void)EvalUtils::EvalExpression2(text, Values());
  const auto outcome = EvalUtils::RunSandboxed(text, Values());
  FUZZ_CHECK(outcome.error.empty() || !outcome.result);
  return 0;
}
