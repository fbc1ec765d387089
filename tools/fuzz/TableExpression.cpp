// The data-table expression language over one row: any text gives a value or an ExpressionError, never a
// crash, a stack overflow or another exception, and EvalExpression's rewriting of && || ! changes nothing
// of that.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/config/expressions/DataTableExpression.h"
#include "sdk/config/expressions/EvalUtils.h"
#include "tools/fuzz/ExpressionValues.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {

using namespace NewLogic::eval;

const DataTableExpression& Table() {
  static const DataTableExpression table = [] {
    DataTableExpression t;
    t.AddColumn("times", ColumnType::Int32, std::int32_t{3});
    t.AddColumn("total", ColumnType::Int64, std::int64_t{1} << 40);
    t.AddColumn("ecpm", ColumnType::Double, 35.5);
    t.AddColumn("label", ColumnType::String, std::string("UserA"));
    t.AddColumn("first", ColumnType::Boolean, true);
    t.AddColumn("empty", ColumnType::Int32, std::monostate{});
    return t;
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietEngine();
  engine::Debug::SetLevel(engine::LogLevel::Error);  // EvalExpression logs every column
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::Text(data, size);
  try {
    (void)ToDisplayText(Table().Evaluate(text));
  } catch (const ExpressionError&) {
  }
  try {
    (void)EvalUtils::EvalExpression(text, fuzz::ExpressionValues());
  } catch (const ExpressionError&) {
  }
  return 0;
}
