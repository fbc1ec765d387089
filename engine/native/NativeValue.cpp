/*
 * Implements the tagged value that crosses the bridge, the error raised when a call fails, and the
 * object handle. Each reader tests the variant for the type it wants, then for the few kinds it
 * also accepts, and otherwise ends in WrongType. That error starts without a class or member,
 * because a value does not know which call produced it; NativeBridge::Result adds the names when
 * it rethrows.
 */
#include "engine/native/NativeValue.h"

#include <fmt/format.h>

namespace engine {
namespace {

const char* KindName(NativeValue::Kind kind) {
  // Indexed by Kind, which is itself the variant's index. The enum, the variant's alternatives and
  // this table must keep the same order, so a new kind goes in the same place in all three.
  static const char* const names[] = {"null",   "boolean", "int",    "long", "float",
                                      "double", "string",  "object", "proxy"};
  return names[static_cast<int>(kind)];
}

std::string ErrorText(NativeErrorKind kind, const std::string& className, const std::string& member,
                      const std::string& detail) {
  switch (kind) {
    case NativeErrorKind::MissingClass:
      return fmt::format("class not found: {0}", className);
    case NativeErrorKind::MissingMethod:
      return fmt::format("method not found: {0}.{1}", className, member);
    case NativeErrorKind::MissingField:
      return fmt::format("field not found: {0}.{1}", className, member);
    case NativeErrorKind::NullObject:
      return fmt::format("call of {0} on a null object", member);
    case NativeErrorKind::WrongType:
      // With no class name the detail stands alone: "a string value read as int". Once the bridge
      // has added the names it becomes "a.B.count: a string value read as int".
      return className.empty() ? detail : fmt::format("{0}.{1}: {2}", className, member, detail);
    case NativeErrorKind::Thrown:
      break;
  }
  return fmt::format("{0}.{1} threw: {2}", className, member, detail);
}

[[noreturn]] void WrongType(NativeValue::Kind have, const char* want) {
  throw NativeCallError(NativeErrorKind::WrongType, "", "",
                        fmt::format("a {0} value read as {1}", KindName(have), want));
}

}  // namespace

// The base class is initialised first, so ErrorText reads className and member before they are
// moved into the fields.
NativeCallError::NativeCallError(NativeErrorKind kind, std::string className, std::string member,
                                 const std::string& detail)
    : std::runtime_error(ErrorText(kind, className, member, detail)),
      kind_(kind),
      className_(std::move(className)),
      member_(std::move(member)),
      detail_(detail) {}

bool NativeValue::AsBool() const {
  if (const auto* v = std::get_if<bool>(&value_)) return *v;
  WrongType(kind(), "boolean");
}

int NativeValue::AsInt() const {
  // No narrowing: a long holding 5 throws here, although an int holding 5 can be read by AsLong.
  if (const auto* v = std::get_if<int>(&value_)) return *v;
  WrongType(kind(), "int");
}

std::int64_t NativeValue::AsLong() const {
  if (const auto* v = std::get_if<std::int64_t>(&value_)) return *v;
  if (const auto* v = std::get_if<int>(&value_)) return *v;
  WrongType(kind(), "long");
}

float NativeValue::AsFloat() const {
  if (const auto* v = std::get_if<float>(&value_)) return *v;
  WrongType(kind(), "float");
}

double NativeValue::AsDouble() const {
  if (const auto* v = std::get_if<double>(&value_)) return *v;
  // Only a float widens; an int read as a double throws.
  if (const auto* v = std::get_if<float>(&value_)) return *v;
  WrongType(kind(), "double");
}

std::string NativeValue::AsString() const {
  if (const auto* v = std::get_if<std::string>(&value_)) return *v;
  // Null is the one other kind accepted. Numbers and booleans are not turned into text; ToString
  // does that.
  if (IsNull()) return {};
  WrongType(kind(), "string");
}

NativeObjectPtr NativeValue::AsObject() const {
  if (const auto* v = std::get_if<NativeObjectPtr>(&value_)) return *v;
  if (IsNull()) return nullptr;
  WrongType(kind(), "object");
}

NativeProxyPtr NativeValue::AsProxy() const {
  if (const auto* v = std::get_if<NativeProxyPtr>(&value_)) return *v;
  if (IsNull()) return nullptr;
  WrongType(kind(), "proxy");
}

std::string NativeValue::ToString() const {
  // Each case calls the reader of its own kind, so none of them throws WrongType. The constructors
  // store an empty handle as Null, which is why the object and proxy cases ask for a name without
  // a null check.
  switch (kind()) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return AsBool() ? "true" : "false";
    case Kind::Int:
      return std::to_string(AsInt());
    case Kind::Long:
      return fmt::format("{0}L", AsLong());
    case Kind::Float:
      return fmt::format("{0}f", AsFloat());
    case Kind::Double:
      return fmt::format("{0}", AsDouble());
    case Kind::String:
      return fmt::format("\"{0}\"", AsString());
    case Kind::Object:
      return fmt::format("<object {0}>", AsObject()->className());
    case Kind::Proxy:
      return fmt::format("<proxy {0}>", AsProxy()->interfaceName());
  }
  return "?";
}

std::ostream& operator<<(std::ostream& out, const NativeValue& value) {
  return out << value.ToString();
}

NativeObject::NativeObject(std::string className, std::any state)
    : className_(std::move(className)), state_(std::move(state)) {}

}  // namespace engine
