/*
 * Routes calls by class and member name to registered handlers, and supplies the desktop services
 * those handlers use. The Register functions fill one table per kind of member and note the class
 * name; the four call overrides all go through Dispatch(), which looks up the handler, runs it and
 * turns failures into NativeCallError. Separate mutexes guard the registry, the work queue and the
 * count of running launchers. The native thread starts with the first posted work, and the
 * destructor lets it finish the queue before joining it.
 */
#include "engine/native/DesktopBridge.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <cctype>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

// `prefix` must already be lower case, as only `text` is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

DesktopBridge::DesktopBridge(DesktopBridgeOptions options)
    : options_(std::move(options)), activity_(std::make_shared<NativeObject>(std::string(kActivityClass))) {}

DesktopBridge::~DesktopBridge() {
  {
    std::lock_guard lock(workMutex_);
    // Set under the lock so the loop cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  workReady_.notify_all();
  if (nativeThread_.joinable()) nativeThread_.join();
}

void DesktopBridge::RegisterStatic(std::string_view key, NativeHandler handler) {
  std::lock_guard lock(registryMutex_);
  // Noting the class lets a later call to an unregistered member fail as a missing member, not a
  // missing class.
  classes_.insert(SplitNativeKey(key).first);
  tables_[kStaticTable].insert_or_assign(std::string(key), std::move(handler));
}

void DesktopBridge::RegisterMethod(std::string_view key, NativeHandler handler) {
  std::lock_guard lock(registryMutex_);
  classes_.insert(SplitNativeKey(key).first);
  tables_[kMethodTable].insert_or_assign(std::string(key), std::move(handler));
}

void DesktopBridge::RegisterField(std::string_view key, NativeValue value) {
  std::lock_guard lock(registryMutex_);
  classes_.insert(SplitNativeKey(key).first);
  // A field is stored as a handler that returns a fixed value, so Dispatch() treats it like any
  // other member.
  tables_[kFieldTable].insert_or_assign(std::string(key), [value](const NativeCall&) { return value; });
}

void DesktopBridge::RegisterConstructor(std::string_view className, NativeHandler handler) {
  std::lock_guard lock(registryMutex_);
  classes_.insert(std::string(className));
  tables_[kConstructorTable].insert_or_assign(NativeKey(className, kConstructor), std::move(handler));
}

NativeObjectPtr DesktopBridge::RegisterInstance(std::string_view className, std::string_view accessor,
                                                std::any state) {
  auto instance = std::make_shared<NativeObject>(std::string(className), std::move(state));
  // The handler holds a shared pointer, so the instance lives as long as its registration and each
  // accessor call returns the same object.
  RegisterStatic(NativeKey(className, accessor), [instance](const NativeCall&) { return instance; });
  return instance;
}

bool DesktopBridge::HasClass(std::string_view className) const {
  std::lock_guard lock(registryMutex_);
  return classes_.contains(className);
}

NativeValue DesktopBridge::Dispatch(Table table, const std::string& className, const std::string& member,
                                    const NativeObjectPtr& target, const NativeArgs& args) {
  NativeHandler handler;
  {
    std::lock_guard lock(registryMutex_);
    const auto it = tables_[table].find(NativeKey(className, member));
    if (it != tables_[table].end()) {
      // The handler is copied so that it can run without the lock. It may then register handlers
      // or call the bridge again without deadlock, and replacing it meanwhile does not destroy the
      // copy in use.
      handler = it->second;
    } else {
      // The activity's class need not be registered: an unknown method on that object is reported
      // as a missing method.
      const bool known = classes_.contains(className) || (table == kMethodTable && target == activity_);
      if (!known) throw NativeCallError(NativeErrorKind::MissingClass, className, member, "");
      throw NativeCallError(
          table == kFieldTable ? NativeErrorKind::MissingField : NativeErrorKind::MissingMethod, className,
          member, "");
    }
  }
  try {
    return handler(NativeCall{className, member, target, args});
  } catch (const NativeCallError&) {
    // Passed on unchanged so that a handler can choose its own error kind; other standard
    // exceptions are wrapped as Thrown below.
    throw;
  } catch (const std::exception& e) {
    throw NativeCallError(NativeErrorKind::Thrown, className, member, e.what());
  }
}

NativeValue DesktopBridge::InvokeStatic(const std::string& className, const std::string& method,
                                        const NativeArgs& args) {
  return Dispatch(kStaticTable, className, method, nullptr, args);
}

NativeValue DesktopBridge::ReadStatic(const std::string& className, const std::string& field) {
  return Dispatch(kFieldTable, className, field, nullptr, {});
}

NativeObjectPtr DesktopBridge::Construct(const std::string& className, const NativeArgs& args) {
  const NativeValue made = Dispatch(kConstructorTable, className, std::string(kConstructor), nullptr, args);
  // A constructor handler may return null when it has no state to attach; the caller still gets a
  // plain object of the class.
  if (made.IsNull()) return std::make_shared<NativeObject>(className);
  return made.AsObject();
}

NativeValue DesktopBridge::InvokeMethod(const NativeObjectPtr& target, const std::string& method,
                                        const NativeArgs& args) {
  // Handlers are found by the target's class name, so objects of one class share them and tell
  // instances apart by the target passed in. The target must not be null.
  return Dispatch(kMethodTable, target->className(), method, target, args);
}

bool DesktopBridge::IsWebUrl(std::string_view url) {
  std::size_t scheme = 0;
  if (StartsWithNoCase(url, "https://"))
    scheme = 8;
  else if (StartsWithNoCase(url, "http://"))
    scheme = 7;
  if (scheme == 0 || url.size() == scheme) return false;
  // No whitespace or control characters: a browser would read them as a second argument or a new line.
  for (const char ch : url)
    if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f) return false;
  return true;
}

bool DesktopBridge::OpenUrl(std::string_view url) {
  if (!IsWebUrl(url)) {
    Debug::LogWarning(
        fmt::format("Not opening '{0}': only http and https addresses open in the browser", url));
    return false;
  }
#ifdef __EMSCRIPTEN__
  // The page's system browser is the browser it runs in: a new tab, with no process to wait for.
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, std::string(url).c_str());
  // The result of window.open is not checked, so true means only that the request was made.
  return true;
#else
  std::string program = options_.browser;
  // argv needs writable strings, so the view is copied; this also supplies the terminating null.
  std::string argument(url);
  char* argv[] = {program.data(), argument.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The launcher gets an empty standard input, so it cannot read from the game's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // The error code is the return value, not errno, and the program is looked up on PATH.
  const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    Debug::LogError(fmt::format("Could not open '{0}' with {1}: {2}", url, program, std::strerror(error)));
    return false;
  }
  {
    std::lock_guard lock(launches_->mutex);
    // Counted before the waiting thread starts; otherwise WaitForLaunches() could see 0 while a
    // launcher is still running.
    ++launches_->running;
  }
  // The thread is detached, so it captures its own share of the counter and never touches the
  // bridge, which may be gone by then.
  std::thread([pid, launches = launches_] {
    int status = 0;
    // A signal can interrupt the wait before the launcher has exited, so it is tried again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard lock(launches->mutex);
    --launches->running;
    launches->reaped.notify_all();
  }).detach();
  // Reports that the launcher was started, not that a page opened.
  return true;
#endif
}

void DesktopBridge::WaitForLaunches() {
  std::unique_lock lock(launches_->mutex);
  launches_->reaped.wait(lock, [this] { return launches_->running == 0; });
}

void DesktopBridge::ShowToast(std::string text, int type) {
  // Logged first, because the next line moves the text away.
  Debug::Log(fmt::format("Tip: {0}", text));
  toastShown_.Invoke(Toast{std::move(text), type});
}

void DesktopBridge::ShowDialog(NativeDialog dialog) {
  if (dialogPresenter_) {
    dialogPresenter_(std::move(dialog));
    return;
  }
  Debug::Log(
      fmt::format("Dialog: {0}: {1} [{2}]", dialog.title, dialog.message, fmt::join(dialog.buttons, " | ")));
  // Answers -1, as for a dismissed dialog, so code waiting for a choice still continues.
  if (dialog.onChoice) dialog.onChoice(-1);
}

void DesktopBridge::SetDialogPresenter(std::function<void(NativeDialog)> presenter) {
  dialogPresenter_ = std::move(presenter);
}

void DesktopBridge::RunOnNativeThread(std::function<void()> work) {
#ifdef __EMSCRIPTEN__
  // The page has one thread: the native side's work runs on it between frames, in posting order.
  static std::deque<std::function<void()>> pending;
  // Each post adds one item and schedules one callback, and each callback takes one item from the
  // front, so the two stay matched.
  pending.push_back(std::move(work));
  emscripten_async_call(
      [](void*) {
        auto next = std::move(pending.front());
        // Removed before it runs, so work that posts more finds the queue in order.
        pending.pop_front();
        next();
      },
      nullptr, 0);
  return;
#endif
  {
    std::lock_guard lock(workMutex_);
    work_.push_back(std::move(work));
    // Started on first use and under the lock, so two callers cannot both create it.
    if (!nativeThread_.joinable()) nativeThread_ = std::thread([this] { NativeThreadLoop(); });
  }
  workReady_.notify_one();
}

void DesktopBridge::NativeThreadLoop() {
  std::unique_lock lock(workMutex_);
  for (;;) {
    // The condition is tested before sleeping, so work posted before the thread got here is not
    // missed.
    workReady_.wait(lock, [this] { return stopping_ || !work_.empty(); });
    if (work_.empty()) return;  // stopping, with everything done
    auto work = std::move(work_.front());
    work_.pop_front();
    // Work runs unlocked so that it can post more work, and so that other threads can post while
    // it runs.
    lock.unlock();
    Guard([&] { work(); });
    lock.lock();
  }
}

}  // namespace engine
