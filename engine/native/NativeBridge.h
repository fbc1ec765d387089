#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/native/NativeValue.h"

namespace engine {

// What a bridge implementation sees of one call: the class (of the target, for a method of an instance), the
// method or field, the target (null for statics and constructors) and the arguments.
struct NativeCall {
  const std::string& className;
  const std::string& member;
  const NativeObjectPtr& target;
  const NativeArgs& args;
};
using NativeHandler = std::function<NativeValue(const NativeCall&)>;

// The door to the phone's native side: classes are reached by name and answer synchronously on the calling
// thread. Every call throws NativeCallError when the class or member is missing or the native side fails; the
// SDK catches at its edge and logs. Main thread, like the phone's bridge in the SDK's use of it.
class NativeBridge {
 public:
  // The class of the object CurrentActivity() returns, for bridges that answer its methods.
  static constexpr std::string_view kActivityClass = "android.app.Activity";
  // The member name under which constructors are keyed ("class.<init>").
  static constexpr std::string_view kConstructor = "<init>";

  virtual ~NativeBridge() = default;

  // What a platform implements.
  virtual NativeValue InvokeStatic(const std::string& className, const std::string& method,
                                   const NativeArgs& args) = 0;
  virtual NativeValue ReadStatic(const std::string& className, const std::string& field) = 0;
  virtual NativeObjectPtr Construct(const std::string& className, const NativeArgs& args) = 0;
  // target is never null here (the typed helpers fail such calls first).
  virtual NativeValue InvokeMethod(const NativeObjectPtr& target, const std::string& method,
                                   const NativeArgs& args) = 0;
  // The running activity, passed to plugins that want one.
  virtual NativeObjectPtr CurrentActivity() = 0;

  // Typed calls: R is void, NativeValue, or a type NativeValue::As reads.
  template <class R = void, class... A>
  R CallStatic(std::string_view className, std::string_view method, A&&... args) {
    return Result<R>(
        InvokeStatic(std::string(className), std::string(method), Pack(std::forward<A>(args)...)), className,
        method);
  }
  template <class R = NativeValue>
  R GetStatic(std::string_view className, std::string_view field) {
    return Result<R>(ReadStatic(std::string(className), std::string(field)), className, field);
  }
  template <class... A>
  NativeObjectPtr New(std::string_view className, A&&... args) {
    return Construct(std::string(className), Pack(std::forward<A>(args)...));
  }
  template <class R = void, class... A>
  R Call(const NativeObjectPtr& target, std::string_view method, A&&... args) {
    if (!target) throw NativeCallError(NativeErrorKind::NullObject, "", std::string(method), "");
    return Result<R>(InvokeMethod(target, std::string(method), Pack(std::forward<A>(args)...)),
                     target->className(), method);
  }
  // A plugin's one instance, from its static accessor ("getInstance", "GetInstance" for some plugins).
  NativeObjectPtr GetInstance(std::string_view className, std::string_view accessor = "getInstance") {
    return CallStatic<NativeObjectPtr>(className, accessor);
  }

  // The process-wide bridge. Without one set, an empty DesktopBridge answers (every class missing).
  // Set it at start-up or in a test, before other threads use it; SetCurrent returns the one it replaces.
  static NativeBridge& Current();
  static std::shared_ptr<NativeBridge> SetCurrent(std::shared_ptr<NativeBridge> bridge);

  // A named method call from the native side into a scene object, from any thread. It is queued and delivered
  // on the main thread at the start of the next frame (NativeMessageModule).
  static void SendMessage(std::string objectName, std::string method, std::string argument);

 private:
  template <class... A>
  static NativeArgs Pack(A&&... args) {
    NativeArgs packed;
    packed.reserve(sizeof...(A));
    (packed.emplace_back(std::forward<A>(args)), ...);
    return packed;
  }
  // A result of the wrong kind fails the call, naming it.
  template <class R>
  static R Result(const NativeValue& value, std::string_view className, std::string_view member) {
    if constexpr (!std::is_void_v<R>) {
      try {
        return value.template As<R>();
      } catch (const NativeCallError& e) {
        throw NativeCallError(e.kind(), std::string(className), std::string(member), e.detail());
      }
    }
  }
};

// "cn.vexo.plugin.GamePlugin.ShowTips" -> {"cn.vexo.plugin.GamePlugin", "ShowTips"}.
std::pair<std::string, std::string> SplitNativeKey(std::string_view key);
std::string NativeKey(std::string_view className, std::string_view member);

// A proxy made of callables, one per interface method.
class FunctionProxy : public NativeProxy {
 public:
  using Method = std::function<NativeValue(const NativeArgs&)>;
  explicit FunctionProxy(std::string interfaceName, std::map<std::string, Method, std::less<>> methods = {})
      : NativeProxy(std::move(interfaceName)), methods_(std::move(methods)) {}

  NativeValue Invoke(const std::string& method, const NativeArgs& args) override;

 private:
  std::map<std::string, Method, std::less<>> methods_;
};

}  // namespace engine
