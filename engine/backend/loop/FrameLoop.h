#pragma once
#include <functional>

namespace engine::backend {

// How often the page runs a frame: at the display's animation frames, or as soon as the browser has run its
// other work (headless runs, which draw nothing).
enum class FramePace { Display, Unpaced };

// Runs `frame` until it returns false: back to back on the desktop; in the page once per turn of the
// browser's loop at `pace`, in which case RunFrameLoop returns at once and `frame` (with all it owns) lives
// on until the loop ends. So whatever a frame needs must be owned by `frame`, not borrowed from the caller's
// stack.
void RunFrameLoop(std::function<bool()> frame, FramePace pace = FramePace::Display);

}  // namespace engine::backend
