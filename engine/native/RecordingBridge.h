#pragma once
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native/NativeBridge.h"

namespace engine {

struct RecordedCall {
  enum class Kind { Static, Field, Construct, Method };
  Kind kind;
  std::string className;
  std::string member;  // "<init>" for a constructor
  NativeArgs args;
  NativeObjectPtr target;  // for a method of an instance

  std::string key() const { return NativeKey(className, member); }
};

// A bridge for tests: it records every call (including the ones it fails), answers scripted values per
// "class.member" and null otherwise, and fails on request. Unscripted constructors make a fresh object of the
// class. Safe to call from several threads.
class RecordingBridge : public NativeBridge {
 public:
  RecordingBridge();

  // Scripts, keyed "class.member"; a later script of the same key replaces the earlier one.
  void Return(std::string_view key, NativeValue value);
  void Answer(std::string_view key, NativeHandler handler);
  // The native method throws: the call fails as NativeErrorKind::Thrown with this message.
  void Fail(std::string_view key, std::string message = "scripted failure");
  // Every call on the class fails as a missing class (a phone without the plugin).
  void MakeClassMissing(std::string_view className);
  void MakeMethodMissing(std::string_view key);
  // The static accessor returns one object of the class, made here and returned.
  NativeObjectPtr ScriptInstance(std::string_view className, std::string_view accessor = "getInstance");

  std::vector<RecordedCall> calls() const;
  std::vector<RecordedCall> CallsTo(std::string_view key) const;
  void ClearCalls();

  NativeValue InvokeStatic(const std::string& className, const std::string& method,
                           const NativeArgs& args) override;
  NativeValue ReadStatic(const std::string& className, const std::string& field) override;
  NativeObjectPtr Construct(const std::string& className, const NativeArgs& args) override;
  NativeValue InvokeMethod(const NativeObjectPtr& target, const std::string& method,
                           const NativeArgs& args) override;
  NativeObjectPtr CurrentActivity() override { return activity_; }

 private:
  NativeValue Handle(RecordedCall::Kind kind, const std::string& className, const std::string& member,
                     const NativeObjectPtr& target, const NativeArgs& args);

  NativeObjectPtr activity_;
  mutable std::mutex mutex_;
  std::vector<RecordedCall> calls_;
  std::map<std::string, NativeHandler, std::less<>> scripts_;
  std::set<std::string, std::less<>> missingClasses_, missingMembers_;
};

}  // namespace engine
