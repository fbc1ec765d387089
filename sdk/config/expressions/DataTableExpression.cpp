/*
 * Evaluates a text expression against one set of named column values and returns a typed result.
 * The text is first cut into tokens, then a recursive-descent parser computes values while it
 * descends, so there is no syntax tree and an operand's error surfaces as soon as it is reached.
 * Null flows through arithmetic and comparisons as "unknown", and only And and Or can turn it back
 * into a definite answer. Bad syntax, unsuitable types, integer overflow and division by zero are
 * reported as ExpressionError.
 */
#include "sdk/config/expressions/DataTableExpression.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include "engine/core/CharConv.h"

#include <fmt/format.h>

namespace NewLogic::eval {
namespace {

// The parser recurses at each level, so without a bound a long run of "(" could exhaust the stack.
// Level 200 passes and level 201 throws.
constexpr int kMaxDepth = 200;  // nesting of parentheses and unary operators; deeper input is refused

enum class Tok { End, Number, String, Name, Bracketed, Op, LParen, RParen };

struct Token {
  Tok kind = Tok::End;
  std::string text;
  std::size_t position = 0;
};

// Folds ASCII letters only, whatever the locale. Bytes of multi-byte characters pass unchanged, so
// accented letters still differ by case.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// Bytes from 0x80 up count as letters, which lets UTF-8 column names be written without brackets.
bool nameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool nameChar(char c) {
  return nameStart(c) || (c >= '0' && c <= '9');
}
bool digit(char c) {
  return c >= '0' && c <= '9';
}

// Positions are byte offsets into the text. A sign is never part of a number token; parseUnary
// applies it, so "1-2" yields three tokens before End.
std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    Token t;
    t.position = i;
    if (digit(c) || (c == '.' && i + 1 < s.size() && digit(s[i + 1]))) {
      std::size_t j = i;
      while (j < s.size() && digit(s[j])) ++j;
      if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && digit(s[j])) ++j;
      }
      if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        // The exponent is taken only when a digit follows it: "1e5" is one number, while "1em"
        // becomes the number 1 and the name "em".
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && digit(s[k])) {
          while (k < s.size() && digit(s[k])) ++k;
          j = k;
        }
      }
      t.kind = Tok::Number;
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == '\'') {
      std::string text;
      std::size_t j = i + 1;
      for (;;) {
        if (j >= s.size()) throw ExpressionError(fmt::format("The string at position {0} is not closed.", i));
        if (s[j] == '\'') {
          // A doubled quote stands for one quote inside the string: 'it''s' gives it's.
          if (j + 1 < s.size() && s[j + 1] == '\'') {
            text.push_back('\'');
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        text.push_back(s[j++]);
      }
      t.kind = Tok::String;
      t.text = std::move(text);
      i = j;
    } else if (c == '[') {
      // The first "]" ends the name; there is no escape for one inside it.
      const auto close = s.find(']', i + 1);
      if (close == std::string_view::npos)
        throw ExpressionError(fmt::format("The column name at position {0} is not closed.", i));
      t.kind = Tok::Bracketed;
      t.text = std::string(s.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (nameStart(c)) {
      std::size_t j = i;
      while (j < s.size() && nameChar(s[j])) ++j;
      t.kind = Tok::Name;
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == '(' || c == ')') {
      t.kind = c == '(' ? Tok::LParen : Tok::RParen;
      t.text = std::string(1, c);
      ++i;
    } else {
      static constexpr std::string_view twoChar[] = {"<=", ">=", "<>"};
      static constexpr std::string_view oneChar = "<>=+-*/%";
      t.kind = Tok::Op;
      // The two-character operators are tried first; otherwise "<=" would split into "<" and "=".
      for (auto op : twoChar)
        if (s.substr(i, 2) == op) t.text = std::string(op);
      if (t.text.empty() && oneChar.find(c) != std::string_view::npos) t.text = std::string(1, c);
      if (t.text.empty())
        throw ExpressionError(
            fmt::format("Syntax error: the character '{0}' at position {1} is not expected.", c, i));
      i += t.text.size();
    }
    tokens.push_back(std::move(t));
  }
  // The closing End token lets the parser look at the current token without a bounds check.
  tokens.push_back(Token{Tok::End, "", s.size()});
  return tokens;
}

// Indexed by the variant's active alternative, so the order of the names must follow that of
// TableValue.
const char* typeName(const TableValue& v) {
  static constexpr const char* names[] = {"DBNull", "Boolean", "Int32", "Int64", "Double", "String"};
  return names[v.index()];
}

bool isNull(const TableValue& v) {
  return std::holds_alternative<std::monostate>(v);
}
bool isIntegral(const TableValue& v) {
  return std::holds_alternative<std::int32_t>(v) || std::holds_alternative<std::int64_t>(v);
}
std::int64_t asInt64(const TableValue& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  return std::get<std::int64_t>(v);
}
// Callers must pass a number; another type makes std::get throw. An Int64 beyond 2^53 may be
// rounded here.
double asDouble(const TableValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  return static_cast<double>(asInt64(v));
}

[[noreturn]] void cannot(std::string_view op, const TableValue& a, const TableValue& b) {
  throw ExpressionError(
      fmt::format("Cannot perform '{0}' operation on {1} and {2}.", op, typeName(a), typeName(b)));
}

// A string used where a number is wanted is read as one, as a data table converts it.
TableValue numberFromString(const std::string& text) {
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // Each attempt must consume the whole trimmed text, so "12abc" fails both. "12" comes back as
  // Int64 and "1.5" as Double; an integer too large for Int64 falls through to Double.
  std::int64_t i = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
  if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return i;
  double d = 0;
  auto [dend, dec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (!s.empty() && dec == std::errc() && dend == s.data() + s.size()) return d;
  throw ExpressionError(fmt::format("The value '{0}' cannot be read as a number.", text));
}

// Narrows back to Int32 only when both inputs were Int32 and the result fits: 2000000000 +
// 2000000000 becomes the Int64 4000000000 instead of overflowing.
TableValue integral(std::int64_t v, bool narrow) {
  if (narrow && v >= std::numeric_limits<std::int32_t>::min() &&
      v <= std::numeric_limits<std::int32_t>::max())
    return static_cast<std::int32_t>(v);
  return v;
}

TableValue arithmetic(std::string_view op, TableValue a, TableValue b) {
  // Null wins before any other rule, so Null + 'a' and Null / 0 are both null.
  if (isNull(a) || isNull(b)) return std::monostate{};
  // This must come before the numeric conversion: '1' + 2 is the text "12", whereas '3' * 2 is the
  // number 6. It also comes before the Boolean refusal, so a Boolean may be joined to text.
  if (op == "+" && (std::holds_alternative<std::string>(a) || std::holds_alternative<std::string>(b)))
    return ToDisplayText(a) + ToDisplayText(b);
  if (std::holds_alternative<bool>(a) || std::holds_alternative<bool>(b)) cannot(op, a, b);
  if (const auto* s = std::get_if<std::string>(&a)) a = numberFromString(*s);
  if (const auto* s = std::get_if<std::string>(&b)) b = numberFromString(*s);
  // Division works in Double even for two integers: 7 / 2 is 3.5.
  if (op == "/") {
    if (asDouble(b) == 0.0) throw ExpressionError("Attempted to divide by zero.");
    return asDouble(a) / asDouble(b);
  }
  if (isIntegral(a) && isIntegral(b)) {
    // Taken after the strings were converted, and those arrive as Int64 at the narrowest, so '3' *
    // 2 stays Int64.
    const bool narrow = std::holds_alternative<std::int32_t>(a) && std::holds_alternative<std::int32_t>(b);
    const std::int64_t x = asInt64(a), y = asInt64(b);
    std::int64_t r = 0;
    bool overflow = false;
    if (op == "+") overflow = __builtin_add_overflow(x, y, &r);
    if (op == "-") overflow = __builtin_sub_overflow(x, y, &r);
    if (op == "*") overflow = __builtin_mul_overflow(x, y, &r);
    if (op == "%") {
      if (y == 0) throw ExpressionError("Attempted to divide by zero.");
      // The smallest Int64 % -1 is undefined in C++ and can trap; the remainder by -1 is 0 for
      // every x.
      r = y == -1 ? 0 : x % y;
    }
    if (overflow)
      throw ExpressionError(fmt::format("Arithmetic overflow in '{0}' of {1} and {2}.", op, x, y));
    return integral(r, narrow);
  }
  const double x = asDouble(a), y = asDouble(b);
  if (op == "+") return x + y;
  if (op == "-") return x - y;
  if (op == "*") return x * y;
  if (y == 0.0) throw ExpressionError("Attempted to divide by zero.");
  // The result takes the sign of the left operand: -5.5 % 2 is -1.5.
  return std::fmod(x, y);
}

// Makes 'abc ' equal to 'ABC'. Leading blanks still count, and the order is by byte, not by
// language.
std::string foldedForCompare(const std::string& s) {
  std::string out = s;
  while (!out.empty() && out.back() == ' ') out.pop_back();  // a data table ignores trailing blanks
  for (char& c : out) c = lower(c);
  return out;
}

// Any comparison with null is null, even Null = Null. Otherwise both sides are reduced to an order
// of -1, 0 or 1, which the operator then tests.
TableValue compare(std::string_view op, const TableValue& a, const TableValue& b) {
  if (isNull(a) || isNull(b)) return std::monostate{};
  int order = 0;
  auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  const auto* sa = std::get_if<std::string>(&a);
  const auto* sb = std::get_if<std::string>(&b);
  const auto* ba = std::get_if<bool>(&a);
  const auto* bb = std::get_if<bool>(&b);
  if (sa && sb) {
    order = cmp(foldedForCompare(*sa), foldedForCompare(*sb));
  } else if (ba || bb) {
    // Once one side is Boolean, the other must be Boolean or the text true or false in any case. A
    // number is refused, so 1 = True throws.
    auto asBool = [&](const TableValue& v) -> bool {
      if (const auto* x = std::get_if<bool>(&v)) return *x;
      if (const auto* s = std::get_if<std::string>(&v)) {
        if (equalsIgnoreCase(*s, "true")) return true;
        if (equalsIgnoreCase(*s, "false")) return false;
      }
      cannot(op, a, b);
    };
    order = cmp(asBool(a), asBool(b));
  } else {
    const TableValue x = sa ? numberFromString(*sa) : a;
    const TableValue y = sb ? numberFromString(*sb) : b;
    // Two integers are compared as integers, because large Int64 values that differ by 1 can
    // become equal as Double.
    order = isIntegral(x) && isIntegral(y) ? cmp(asInt64(x), asInt64(y)) : cmp(asDouble(x), asDouble(y));
  }
  if (op == "=") return order == 0;
  if (op == "<>") return order != 0;
  if (op == "<") return order < 0;
  if (op == "<=") return order <= 0;
  if (op == ">") return order > 0;
  // Only ">=" is left here, as parseComparison passes no other operator.
  return order >= 0;
}

// An empty optional means unknown. Numbers and text are refused even when the other operand would
// settle the result, so 1 And False throws.
std::optional<bool> truth(std::string_view op, const TableValue& v, const TableValue& other) {
  if (isNull(v)) return std::nullopt;
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  cannot(op, v, other);
}

// Three-valued And/Or, as SQL and data tables have them.
TableValue logic(bool isAnd, const TableValue& a, const TableValue& b) {
  const char* op = isAnd ? "And" : "Or";
  const auto x = truth(op, a, b), y = truth(op, b, a);
  if (isAnd) {
    // One False settles And whatever the other side is: Null And False is False, while Null And
    // True stays null. Or mirrors this with True.
    if ((x && !*x) || (y && !*y)) return false;
    if (x && y) return true;
  } else {
    if ((x && *x) || (y && *y)) return true;
    if (x && y) return false;
  }
  return std::monostate{};
}

// One method per precedence level, each calling the next tighter one: Or, And, Not, comparison,
// additive, multiplicative, sign, primary. Thus 1 + 2 * 3 = 7 is read as (1 + (2 * 3)) = 7. A
// parser serves one Run, and the columns must outlive it because it keeps only a reference.
class Parser {
 public:
  Parser(std::string_view text, const std::vector<TableColumn>& columns)
      : tokens_(tokenize(text)), columns_(columns) {}

  TableValue Run() {
    TableValue v = parseOr();
    // Catches leftovers after a complete expression, such as the second number in "1 2".
    if (peek().kind != Tok::End) unexpected();
    return v;
  }

 private:
  const Token& peek() const { return tokens_[at_]; }
  // Called only once the current token is known not to be End, which keeps at_ inside the list.
  Token take() { return tokens_[at_++]; }
  bool keyword(const char* word) const {
    return peek().kind == Tok::Name && equalsIgnoreCase(peek().text, word);
  }
  bool op(std::string_view o) const { return peek().kind == Tok::Op && peek().text == o; }

  [[noreturn]] void unexpected() const {
    const Token& t = peek();
    if (t.kind == Tok::End) throw ExpressionError("Syntax error: the expression ends too early.");
    throw ExpressionError(fmt::format("Syntax error near '{0}' at position {1}.", t.text, t.position));
  }

  // Counts a level for as long as its scope lives. If the constructor throws, the destructor does
  // not run and the count stays one too high, which does no harm because the exception also ends
  // the Run.
  struct Nested {
    explicit Nested(int& depth) : depth_(depth) {
      if (++depth_ > kMaxDepth) throw ExpressionError("The expression is nested too deeply.");
    }
    ~Nested() { --depth_; }
    int& depth_;
  };

  TableValue parseOr() {
    TableValue v = parseAnd();
    while (keyword("or")) {
      take();
      // The right operand is evaluated even when the left already settles the result; there is no
      // short circuit, so True Or 1 / 0 = 1 still throws.
      v = logic(false, v, parseAnd());
    }
    return v;
  }

  TableValue parseAnd() {
    TableValue v = parseNot();
    while (keyword("and")) {
      take();
      v = logic(true, v, parseNot());
    }
    return v;
  }

  // Not binds looser than the comparisons: Not a = 1 is Not (a = 1).
  TableValue parseNot() {
    if (!keyword("not")) return parseComparison();
    take();
    Nested nested(depth_);
    const TableValue v = parseNot();
    if (isNull(v)) return v;
    if (const auto* b = std::get_if<bool>(&v)) return !*b;
    throw ExpressionError(fmt::format("Cannot perform 'Not' operation on {0}.", typeName(v)));
  }

  TableValue parseComparison() {
    TableValue v = parseAdditive();
    // Chains group from the left: 3 > 2 > 1 becomes True > 1, which compare refuses.
    while (op("=") || op("<>") || op("<") || op("<=") || op(">") || op(">=")) {
      const std::string o = take().text;
      v = compare(o, v, parseAdditive());
    }
    return v;
  }

  TableValue parseAdditive() {
    TableValue v = parseMultiplicative();
    while (op("+") || op("-")) {
      const std::string o = take().text;
      v = arithmetic(o, v, parseMultiplicative());
    }
    return v;
  }

  TableValue parseMultiplicative() {
    TableValue v = parseUnary();
    while (op("*") || op("/") || op("%") || keyword("mod")) {
      const std::string o = take().text;
      // "mod" in any case is turned into "%", the only spelling arithmetic knows. Operators of
      // this level group from the left: 7 Mod 4 * 2 is 6.
      v = arithmetic(equalsIgnoreCase(o, "mod") ? "%" : o, v, parseUnary());
    }
    return v;
  }

  TableValue parseUnary() {
    if (!op("-") && !op("+")) return parsePrimary();
    const bool negate = take().text == "-";
    Nested nested(depth_);
    // Recursing here allows repeated signs, so "- -5" is 5. A sign binds tighter than "*".
    TableValue v = parseUnary();
    if (isNull(v)) return v;
    if (const auto* s = std::get_if<std::string>(&v)) v = numberFromString(*s);
    if (std::holds_alternative<bool>(v))
      throw ExpressionError(fmt::format("Cannot perform '{0}' operation on Boolean.", negate ? "-" : "+"));
    if (!negate) return v;
    if (const auto* d = std::get_if<double>(&v)) return -*d;
    const std::int64_t i = asInt64(v);
    // The smallest Int64 has no positive counterpart, so negating it would overflow.
    if (i == std::numeric_limits<std::int64_t>::min()) throw ExpressionError("Arithmetic overflow in '-'.");
    // Negating the smallest Int32 widens to Int64 2147483648. A value that was already Int64 stays
    // so, even if the result would fit Int32.
    return integral(-i, std::holds_alternative<std::int32_t>(v));
  }

  TableValue parsePrimary() {
    const Token& t = peek();
    switch (t.kind) {
      case Tok::Number:
        return number(take().text);
      case Tok::String:
        return take().text;
      case Tok::LParen: {
        take();
        Nested nested(depth_);
        TableValue v = parseOr();
        if (peek().kind != Tok::RParen) unexpected();
        take();
        return v;
      }
      case Tok::Bracketed:
        return column(take().text);
      case Tok::Name: {
        // Keywords are recognised only as bare names; [true] or [null] in brackets refers to a
        // column.
        if (keyword("true") || keyword("false")) return equalsIgnoreCase(take().text, "true");
        if (keyword("null")) {
          take();
          return std::monostate{};
        }
        // An operator word cannot start an operand, so "1 + and" is a syntax error rather than a
        // search for a column "and".
        if (keyword("and") || keyword("or") || keyword("not") || keyword("mod")) unexpected();
        return column(take().text);
      }
      default:
        unexpected();
    }
  }

  static TableValue number(const std::string& text) {
    // Digits alone give the narrowest integer type that fits. Those too long for Int64, such as
    // 9223372036854775808, go on to Double.
    if (text.find_first_of(".eE") == std::string::npos) {
      std::int64_t i = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
      if (ec == std::errc() && end == text.data() + text.size()) return integral(i, true);
    }
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
  }

  TableValue column(const std::string& name) const {
    const TableColumn* found = nullptr;
    for (const auto& c : columns_) {
      // An exact match wins at once; otherwise the first match that ignores case is used.
      if (c.name == name) return c.value;
      if (!found && equalsIgnoreCase(c.name, name)) found = &c;
    }
    if (!found) throw ExpressionError("Cannot find column [" + name + "].");
    return found->value;
  }

  std::vector<Token> tokens_;
  const std::vector<TableColumn>& columns_;
  std::size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

// Names that differ only in ASCII case count as duplicates, which keeps the lookup in
// Parser::column unambiguous. A refused column leaves the table unchanged. The value is stored as
// given, without a check against type here.
void DataTableExpression::AddColumn(std::string name, ColumnType type, TableValue value) {
  for (const auto& c : columns_)
    if (equalsIgnoreCase(c.name, name))
      throw ExpressionError("A column named '" + name + "' already belongs to this DataTable.");
  columns_.push_back({std::move(name), type, std::move(value)});
}

// The text is tokenized and parsed anew on each call, and the columns are only read. A null result
// is a normal outcome, so callers must expect it besides the type they want.
TableValue DataTableExpression::Evaluate(std::string_view expression) const {
  return Parser(expression, columns_).Run();
}

// Also supplies the text when "+" joins a string to another value: 'n' + 5 gives "n5". Null shows
// as empty text, the same as an empty string.
std::string ToDisplayText(const TableValue& value) {
  struct Show {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(std::int32_t i) const { return std::to_string(i); }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return fmt::format("{}", d); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Show{}, value);
}

}  // namespace NewLogic::eval
