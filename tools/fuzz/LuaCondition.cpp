// Conditions from the server run as Lua in the sandbox: whatever the text, hostile or broken, the call gives
// true or false within its instruction and memory limits, and leaves no state behind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/config/expressions/EvalUtils.h"
#include "tools/fuzz/ExpressionValues.h"
#include "tools/fuzz/FuzzSupport.h"

using NewLogic::eval::EvalUtils;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::Text(data, size);
  // As the configuration gives it (an expression after "return"), and as a whole chunk of statements.
  (void)EvalUtils::EvalExpression2(text, fuzz::ExpressionValues());
  const auto outcome = EvalUtils::RunSandboxed(text, fuzz::ExpressionValues());
  FUZZ_CHECK(outcome.error.empty() || !outcome.result);
  return 0;
}
