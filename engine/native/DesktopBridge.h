#pragma once
#include <sys/types.h>
#include <any>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Event.h"
#include "engine/native/NativeBridge.h"

namespace engine {

// A tip the native side shows over the game (a toast on the phone).
struct Toast {
  std::string text;
  int type = 0;
};

// A question with buttons; onChoice gets the index of the button pressed, or -1 when the dialog was
// dismissed.
struct NativeDialog {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  std::function<void(int choice)> onChoice;
};

struct DesktopBridgeOptions {
  std::string browser = "xdg-open";  // run with the URL as its only argument
};

// Stands in for the phone's plugin classes on this machine. It is generic: sdk/platform registers a handler
// per "class.method" and builds on the desktop facilities below (the system browser for web views, toasts for
// tips, dialogs, a thread for callbacks that arrive from the native side). Anything unregistered fails as a
// missing class or method, as it would on a phone without the plugin.
class DesktopBridge : public NativeBridge {
 public:
  explicit DesktopBridge(DesktopBridgeOptions options = {});
  ~DesktopBridge() override;

  // Registry, keyed "class.member". Registering replaces an earlier handler of the same key. A handler that
  // throws something other than NativeCallError fails the call as NativeErrorKind::Thrown.
  void RegisterStatic(std::string_view key, NativeHandler handler);
  void RegisterMethod(std::string_view key, NativeHandler handler);
  void RegisterField(std::string_view key, NativeValue value);
  void RegisterConstructor(std::string_view className, NativeHandler handler);
  // A plugin reached through a static accessor that returns its one instance; the instance is returned too.
  NativeObjectPtr RegisterInstance(std::string_view className, std::string_view accessor = "getInstance",
                                   std::any state = {});
  bool HasClass(std::string_view className) const;

  NativeValue InvokeStatic(const std::string& className, const std::string& method,
                           const NativeArgs& args) override;
  NativeValue ReadStatic(const std::string& className, const std::string& field) override;
  NativeObjectPtr Construct(const std::string& className, const NativeArgs& args) override;
  NativeValue InvokeMethod(const NativeObjectPtr& target, const std::string& method,
                           const NativeArgs& args) override;
  NativeObjectPtr CurrentActivity() override { return activity_; }

  // Opens an http or https URL in the system browser; anything else is refused (false) with a warning. The
  // URL is handed over as one argument, never through a shell.
  bool OpenUrl(std::string_view url);
  static bool IsWebUrl(std::string_view url);
  // Waits for the browser launchers started so far to exit and be reaped (tests).
  void WaitForLaunches();

  // Logs the tip and raises toastShown, for the renderer to draw. Main thread.
  void ShowToast(std::string text, int type = 0);
  Event<const Toast&>& toastShown() { return toastShown_; }

  // Hands the dialog to the presenter (the window backend sets one); without one it is logged and dismissed.
  // Main thread.
  void ShowDialog(NativeDialog dialog);
  void SetDialogPresenter(std::function<void(NativeDialog)> presenter);

  // Runs work on the bridge's native thread, where callbacks into our proxies come from on the phone.
  void RunOnNativeThread(std::function<void()> work);

 private:
  enum Table { kStaticTable, kMethodTable, kFieldTable, kConstructorTable, kTables };
  NativeValue Dispatch(Table table, const std::string& className, const std::string& member,
                       const NativeObjectPtr& target, const NativeArgs& args);
  void NativeThreadLoop();

  DesktopBridgeOptions options_;
  NativeObjectPtr activity_;

  mutable std::mutex registryMutex_;
  std::map<std::string, NativeHandler, std::less<>> tables_[kTables];
  std::set<std::string, std::less<>> classes_;

  // Launchers not reaped yet. Each has a thread of its own that waits for it, so none is left a zombie
  // whenever it exits; the count outlives the bridge for those threads.
  struct Launches {
    std::mutex mutex;
    std::condition_variable reaped;
    int running = 0;
  };
  std::shared_ptr<Launches> launches_ = std::make_shared<Launches>();

  Event<const Toast&> toastShown_;
  std::function<void(NativeDialog)> dialogPresenter_;

  std::mutex workMutex_;
  std::condition_variable workReady_;
  std::deque<std::function<void()>> work_;
  bool stopping_ = false;
  std::thread nativeThread_;
};

}  // namespace engine
