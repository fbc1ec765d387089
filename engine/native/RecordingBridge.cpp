/*
 * Stands in for the native side in tests: the four bridge entry points all funnel into Handle,
 * which records the call, applies the missing marks and then runs the script for its
 * "class.member" key. Return, Fail and ScriptInstance are all built on Answer, so they share one
 * script table. One mutex guards the recorded calls, scripts and marks, and it is released before
 * a script runs.
 */
#include "engine/native/RecordingBridge.h"

namespace engine {

RecordingBridge::RecordingBridge() : activity_(std::make_shared<NativeObject>(std::string(kActivityClass))) {}

void RecordingBridge::Return(std::string_view key, NativeValue value) {
  // The handler owns its own copy of the value and hands out a copy per call, so the answer can be
  // used repeatedly.
  Answer(key, [value](const NativeCall&) { return value; });
}

void RecordingBridge::Answer(std::string_view key, NativeHandler handler) {
  std::lock_guard lock(mutex_);
  scripts_.insert_or_assign(std::string(key), std::move(handler));
}

void RecordingBridge::Fail(std::string_view key, std::string message) {
  // The error takes its names from the actual call, not from the key. As this is an ordinary
  // script, a later Return or Answer for the key ends the failure.
  Answer(key, [message](const NativeCall& call) -> NativeValue {
    throw NativeCallError(NativeErrorKind::Thrown, call.className, call.member, message);
  });
}

void RecordingBridge::MakeClassMissing(std::string_view className) {
  std::lock_guard lock(mutex_);
  // The mark outranks scripts and stays for the bridge's lifetime; neither a new script nor
  // ClearCalls lifts it.
  missingClasses_.insert(std::string(className));
}

void RecordingBridge::MakeMethodMissing(std::string_view key) {
  std::lock_guard lock(mutex_);
  missingMembers_.insert(std::string(key));
}

NativeObjectPtr RecordingBridge::ScriptInstance(std::string_view className, std::string_view accessor) {
  // The script and the caller share this one object, so a test can compare it with the target of a
  // recorded call.
  auto instance = std::make_shared<NativeObject>(std::string(className));
  // Not through Return: g++ 12 at -O1/-O2 takes the temporary NativeValue's string for uninitialised there.
  Answer(NativeKey(className, accessor), [instance](const NativeCall&) { return NativeValue(instance); });
  return instance;
}

std::vector<RecordedCall> RecordingBridge::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<RecordedCall> RecordingBridge::CallsTo(std::string_view key) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedCall> found;
  for (const auto& call : calls_)
    if (call.key() == key) found.push_back(call);
  return found;
}

void RecordingBridge::ClearCalls() {
  std::lock_guard lock(mutex_);
  // Forgets only the history; scripts and missing marks stay in force.
  calls_.clear();
}

NativeValue RecordingBridge::Handle(RecordedCall::Kind kind, const std::string& className,
                                    const std::string& member, const NativeObjectPtr& target,
                                    const NativeArgs& args) {
  // Filled with a copy under the lock, so the handler stays alive even if it, or another thread,
  // replaces its script while it runs.
  NativeHandler script;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the checks below, so calls that fail appear in the history too.
    calls_.push_back({kind, className, member, args, target});
    const std::string key = NativeKey(className, member);
    // Checked before the member, so a class and member both marked missing report MissingClass.
    if (missingClasses_.contains(className))
      throw NativeCallError(NativeErrorKind::MissingClass, className, member, "");
    if (missingMembers_.contains(key))
      throw NativeCallError(
          kind == RecordedCall::Kind::Field ? NativeErrorKind::MissingField : NativeErrorKind::MissingMethod,
          className, member, "");
    if (const auto it = scripts_.find(key); it != scripts_.end()) script = it->second;
  }
  // Outside the lock: a script may call the bridge again.
  if (!script) return {};
  return script(NativeCall{className, member, target, args});
}

NativeValue RecordingBridge::InvokeStatic(const std::string& className, const std::string& method,
                                          const NativeArgs& args) {
  return Handle(RecordedCall::Kind::Static, className, method, nullptr, args);
}

NativeValue RecordingBridge::ReadStatic(const std::string& className, const std::string& field) {
  return Handle(RecordedCall::Kind::Field, className, field, nullptr, {});
}

NativeObjectPtr RecordingBridge::Construct(const std::string& className, const NativeArgs& args) {
  // Constructors are scripted under a key such as "a.B.<init>", so Answer and Fail work for them
  // as for methods.
  const NativeValue made =
      Handle(RecordedCall::Kind::Construct, className, std::string(kConstructor), nullptr, args);
  // A script that answers null also ends up here with a fresh object. A script answering something
  // other than an object makes AsObject throw WrongType.
  if (made.IsNull()) return std::make_shared<NativeObject>(className);
  return made.AsObject();
}

NativeValue RecordingBridge::InvokeMethod(const NativeObjectPtr& target, const std::string& method,
                                          const NativeArgs& args) {
  // Keyed by the target's class, so one script serves all instances of it; a script that must tell
  // them apart reads call.target.
  return Handle(RecordedCall::Kind::Method, target->className(), method, target, args);
}

}  // namespace engine
