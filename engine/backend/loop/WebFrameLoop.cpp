#include <emscripten.h>

#include "engine/backend/loop/FrameLoop.h"
#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "engine/input/Haptics.h"

namespace engine::backend {
namespace {

std::function<bool()>& current() {
  static std::function<bool()> frame;
  return frame;
}

void tick() {
  bool more = false;
  // No exception crosses into the browser's loop.
  Guard([&] { more = current()(); });
  // The page's load time ends here (the benchmark reads it).
  EM_ASM({
    if (!Module.firstFrameAt) Module.firstFrameAt = performance.now();
  });
  if (more) return;
  emscripten_cancel_main_loop();
  // The frame's owner goes after this callback, not inside its own call.
  emscripten_async_call([](void*) { current() = nullptr; }, nullptr, 0);
}

}  // namespace

// The page ends a run as a quit signal does on the desktop: after the frame, progress stored, and a timed
// run's summary line (Module._ballmerge_quit(); the page's tests end their runs with it).
extern "C" EMSCRIPTEN_KEEPALIVE void ballmerge_quit() {
  Application::Quit();
}

void RunFrameLoop(std::function<bool()> frame, FramePace pace) {
  // A phone's browser can buzz; the game's vibration switch decides when. Node (the benchmark's runner) has
  // no navigator.
  Haptics::SetVibrator([](int milliseconds) {
    EM_ASM(
        {
          if (typeof navigator != 'undefined' && navigator.vibrate) navigator.vibrate($0);
        },
        milliseconds);
  });
  current() = std::move(frame);
  emscripten_set_main_loop(&tick, 0, false);
  if (pace == FramePace::Unpaced) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}

}  // namespace engine::backend
