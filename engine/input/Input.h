#pragma once
#include <deque>

#include <glm/vec2.hpp>

namespace engine {

// The primary pointer (mouse, or the first touch through the window system's mouse emulation). Positions are
// pixels with the origin at the bottom left. Events queued by the backend or a test apply at the start of a
// frame.
class Input {
 public:
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec2 mousePosition();
  static int touchCount();

  static void QueuePointerDown(glm::vec2 position);
  static void QueuePointerMove(glm::vec2 position);
  static void QueuePointerUp(glm::vec2 position);

  // Frame step 1: applies queued events until one would repeat a press or release already seen this frame.
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
