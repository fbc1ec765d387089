#pragma once
#include <functional>

#include "engine/routines/Routine.h"
#include "sdk/config/core/SingletonComponent.h"

namespace VexoGames::Thread {

// Work from other threads (native callbacks, network completions) runs here on the main thread: any thread
// adds to one queue, and the dispatcher's Update drains it once per frame (an event queue).
//
// The drain takes the queue out under the lock and runs it outside, so a thread that adds during the drain
// never waits for an item; its item runs next frame. An item that adds more on the main thread sees them run
// in the same drain. An item that throws is logged and ends that frame's drain; the items behind it run next
// frame.
//
// The dispatcher must be made on the main thread (read Instance() there) before other threads post. Enqueue
// is static because the queue is: another thread calls MainThreadDispatcher::Enqueue(...) directly, since
// Instance() looks at the scene, which is main-thread only. Main-thread callers may write
// MainThreadDispatcher::Instance()->Enqueue(...), which also makes the dispatcher if it is missing.
class MainThreadDispatcher : public Singleton::SingletonComponent<MainThreadDispatcher> {
 public:
  void Update() override;

  // The routine starts on the dispatcher inside the drain that takes it (so its first step runs there).
  static void Enqueue(engine::Routine routine);
  // Runs the action inside the drain that takes it, wrapped by ActionWrapper.
  static void Enqueue(std::function<void()> action);

  // Invokes action, then waits one frame, then ends.
  static engine::Routine ActionWrapper(std::function<void()> action);
};

}  // namespace VexoGames::Thread
