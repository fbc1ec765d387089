#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class NativeObject;
class NativeProxy;
using NativeObjectPtr = std::shared_ptr<NativeObject>;
using NativeProxyPtr = std::shared_ptr<NativeProxy>;

// Why a bridge call failed. A missing class or member fails the call as it would on the phone; Thrown is an
// exception raised by the native method itself.
enum class NativeErrorKind { MissingClass, MissingMethod, MissingField, NullObject, WrongType, Thrown };

class NativeCallError : public std::runtime_error {
 public:
  NativeCallError(NativeErrorKind kind, std::string className, std::string member, const std::string& detail);

  NativeErrorKind kind() const { return kind_; }
  const std::string& className() const { return className_; }
  const std::string& member() const { return member_; }
  const std::string& detail() const { return detail_; }

 private:
  NativeErrorKind kind_;
  std::string className_;
  std::string member_;
  std::string detail_;
};

// One argument or result of a bridge call: the value kinds that cross to the native side, plus handles of
// native objects and of our callback proxies. Java's null is the empty value.
class NativeValue {
 public:
  enum class Kind { Null, Bool, Int, Long, Float, Double, String, Object, Proxy };

  NativeValue() = default;
  NativeValue(std::nullptr_t) {}
  NativeValue(bool v) : value_(v) {}
  NativeValue(int v) : value_(v) {}
  NativeValue(long v) : value_(static_cast<std::int64_t>(v)) {}
  NativeValue(long long v) : value_(static_cast<std::int64_t>(v)) {}
  NativeValue(float v) : value_(v) {}
  NativeValue(double v) : value_(v) {}
  NativeValue(const char* v) {
    if (v) value_ = std::string(v);
  }
  NativeValue(std::string v) : value_(std::move(v)) {}
  NativeValue(std::string_view v) : value_(std::string(v)) {}
  NativeValue(NativeObjectPtr v) {
    if (v) value_ = std::move(v);
  }
  template <class P>
  requires std::is_base_of_v<NativeProxy, P> NativeValue(std::shared_ptr<P> v) {
    if (v) value_ = NativeProxyPtr(std::move(v));
  }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool IsNull() const { return kind() == Kind::Null; }

  // Strict like the phone's bridge, with Java's widening: an int reads as a long, a float as a double. A null
  // reads as empty text or a null handle; anything else of the wrong kind throws NativeCallError(WrongType).
  bool AsBool() const;
  int AsInt() const;
  std::int64_t AsLong() const;
  float AsFloat() const;
  double AsDouble() const;
  std::string AsString() const;
  NativeObjectPtr AsObject() const;
  NativeProxyPtr AsProxy() const;

  template <class R>
  R As() const;

  // For logs and test output: null, true, 42, 42L, 1.5f, 1.5, "text", <object class>, <proxy interface>.
  std::string ToString() const;

  bool operator==(const NativeValue& other) const = default;

 private:
  std::variant<std::monostate, bool, int, std::int64_t, float, double, std::string, NativeObjectPtr,
               NativeProxyPtr>
      value_;
};

using NativeArgs = std::vector<NativeValue>;

std::ostream& operator<<(std::ostream& out, const NativeValue& value);

template <>
inline NativeValue NativeValue::As<NativeValue>() const {
  return *this;
}
template <>
inline bool NativeValue::As<bool>() const {
  return AsBool();
}
template <>
inline int NativeValue::As<int>() const {
  return AsInt();
}
template <>
inline std::int64_t NativeValue::As<std::int64_t>() const {
  return AsLong();
}
template <>
inline float NativeValue::As<float>() const {
  return AsFloat();
}
template <>
inline double NativeValue::As<double>() const {
  return AsDouble();
}
template <>
inline std::string NativeValue::As<std::string>() const {
  return AsString();
}
template <>
inline NativeObjectPtr NativeValue::As<NativeObjectPtr>() const {
  return AsObject();
}
template <>
inline NativeProxyPtr NativeValue::As<NativeProxyPtr>() const {
  return AsProxy();
}

// A handle of an object on the native side. The bridge that made it may keep its own data in state().
class NativeObject {
 public:
  explicit NativeObject(std::string className, std::any state = {});
  NativeObject(const NativeObject&) = delete;
  NativeObject& operator=(const NativeObject&) = delete;

  const std::string& className() const { return className_; }
  std::any& state() { return state_; }
  const std::any& state() const { return state_; }

 private:
  std::string className_;
  std::any state_;
};

// One of our objects implementing a native callback interface. The native side calls Invoke on a thread of
// its own, so implementations post their work to the main thread before touching game state.
class NativeProxy {
 public:
  explicit NativeProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
  virtual ~NativeProxy() = default;
  NativeProxy(const NativeProxy&) = delete;
  NativeProxy& operator=(const NativeProxy&) = delete;

  const std::string& interfaceName() const { return interfaceName_; }
  // A method the proxy does not implement throws NativeCallError(MissingMethod).
  virtual NativeValue Invoke(const std::string& method, const NativeArgs& args) = 0;

 private:
  std::string interfaceName_;
};

}  // namespace engine
