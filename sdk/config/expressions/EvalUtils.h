#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "sdk/config/expressions/DataTableExpression.h"

namespace NewLogic::eval {

// A named value a condition sees. monostate is an absent value.
using EvalValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string>;
// Variables by name, in the order they are set.
using EvalValues = nlohmann::ordered_map<std::string, EvalValue>;

// Evaluates the conditions of the remote configuration. Nothing survives between calls.
class EvalUtils {
 public:
  // Limits of one EvalExpression2 call. Conditions come from a server, so they are treated as hostile; one
  // that runs into a limit ends well within 50 ms.
  static constexpr long kInstructionBudget = 1'000'000;
  static constexpr std::size_t kMemoryLimit = 1u << 20;
  static constexpr std::chrono::milliseconds kTimeLimit{30};

  // Runs "return" + expression as Lua 5.4 in a fresh state that has the language core with its string, table
  // and math libraries, and nothing that reaches files, processes, the loader or the garbage collector (nor
  // the string library's pattern matching and binary packing). No C function in it can run long: the table
  // functions take plain tables only, and xpcall's handler runs under the limits like any other code.
  // True when the first result is true or a number other than 0. Never fails: an error, a chunk stopped by
  // the limits above or a refused one gives false, the "EvalExpression2Error" event and a log line.
  static bool EvalExpression2(std::string_view expression, const EvalValues& values);

  // Evaluates the expression over a one-row data table with a column per value and "RAND" (0 to 99), after
  // rewriting && || ! as And Or Not. Throws ExpressionError for a bad expression, a missing column or a
  // result that is not a boolean.
  static bool EvalExpression(std::string_view expression, const EvalValues& values);

  // What EvalExpression2 runs and reports, for callers that want the failure text (tests, tools): empty
  // error means the chunk ran.
  struct LuaOutcome {
    bool result = false;
    std::string error;
  };
  static LuaOutcome RunSandboxed(std::string_view chunk, const EvalValues& values);
};

}  // namespace NewLogic::eval
