#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace NewLogic::eval {

// A cell of the one-row table: typed like the column it sits in. monostate is the empty (null) value.
using TableValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string>;

enum class ColumnType { Boolean, Int32, Int64, Double, String };

struct TableColumn {
  std::string name;
  ColumnType type;
  TableValue value;
};

// A bad expression, a missing column or a value of the wrong kind.
class ExpressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The column-expression language of relational data tables, evaluated over one row: And, Or, Not (any case),
// = <> < <= > >=, + - * / % (or Mod), unary minus, parentheses, numbers, 'strings' ('' for a quote), True,
// False, Null, and column names (bare, or in [brackets]). Column names and string comparisons ignore case,
// as a data table does by default; + joins strings; / always divides exactly (5 / 2 is 2.5). The value is
// computed while parsing, so a long expression needs no deep tree.
class DataTableExpression {
 public:
  // Adds a column; throws when a column of that name (in any case) exists already.
  void AddColumn(std::string name, ColumnType type, TableValue value);
  const std::vector<TableColumn>& columns() const { return columns_; }

  // The expression's value over the row; throws ExpressionError.
  TableValue Evaluate(std::string_view expression) const;

 private:
  std::vector<TableColumn> columns_;
};

// "True", "12", "1.5", 'text' as a data table shows a value.
std::string ToDisplayText(const TableValue& value);

}  // namespace NewLogic::eval
