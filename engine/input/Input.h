#pragma once
#include <deque>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// Keys the game and its tools listen to; the window backend maps its key codes onto these.
enum class KeyCode { None, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Escape };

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

  // A key pressed this frame (auto-repeat excluded).
  static bool GetKeyDown(KeyCode key);
  static void QueueKeyDown(KeyCode key);

  // Frame step 1: applies queued events until one would repeat a press or release already seen this frame.
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
