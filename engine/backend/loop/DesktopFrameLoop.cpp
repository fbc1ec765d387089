/*
 * Calls the frame back to back until it returns false, ignoring the pace.
 */
#include "engine/backend/loop/FrameLoop.h"

namespace engine::backend {

void RunFrameLoop(std::function<bool()> frame, FramePace) {
  while (frame()) {
  }
}

}  // namespace engine::backend
