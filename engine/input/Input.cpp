/*
 * Turns queued pointer and key events into per-frame state. The Queue functions only append;
 * BeginFrame() moves events into the flags and position that the getters read, so answers stay the
 * same until its next call. All of it lives in one static InputState.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {
namespace {

struct PointerEvent {
  enum class Kind { Down, Move, Up } kind;
  glm::vec2 position;
};

struct InputState {
  std::deque<PointerEvent> queue;
  glm::vec2 position{0.0f};
  bool held = false, down = false, up = false;
  std::vector<KeyCode> keyQueue, keysDown;
};

InputState& input() {
  static InputState s;
  return s;
}

}  // namespace

bool Input::GetMouseButtonDown(int button) {
  // Only button 0 exists; other buttons read as not pressed.
  return button == 0 && input().down;
}
bool Input::GetMouseButton(int button) {
  return button == 0 && input().held;
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && input().up;
}
glm::vec2 Input::mousePosition() {
  return input().position;
}
int Input::touchCount() {
  return input().held ? 1 : 0;
}

void Input::QueuePointerDown(glm::vec2 p) {
  input().queue.push_back({PointerEvent::Kind::Down, p});
}
void Input::QueuePointerMove(glm::vec2 p) {
  input().queue.push_back({PointerEvent::Kind::Move, p});
}
void Input::QueuePointerUp(glm::vec2 p) {
  input().queue.push_back({PointerEvent::Kind::Up, p});
}

bool Input::GetKeyDown(KeyCode key) {
  const auto& down = input().keysDown;
  return std::find(down.begin(), down.end(), key) != down.end();
}
void Input::QueueKeyDown(KeyCode key) {
  input().keyQueue.push_back(key);
}

void Input::BeginFrame() {
  auto& s = input();
  // The swap hands over the new keys and leaves last frame's in keyQueue, which must then be
  // cleared or they would fire again.
  s.keysDown.swap(s.keyQueue);
  s.keyQueue.clear();
  s.down = s.up = false;
  while (!s.queue.empty()) {
    const PointerEvent e = s.queue.front();
    if (e.kind == PointerEvent::Kind::Down && (s.down || s.held)) break;
    if (e.kind == PointerEvent::Kind::Up && (s.up || !s.held)) {
      // The dropped release does not move the pointer either.
      if (!s.held) {  // a release without a press is dropped
        s.queue.pop_front();
        continue;
      }
      break;
    }
    s.queue.pop_front();
    // Moves queued together collapse into the last position.
    s.position = e.position;
    if (e.kind == PointerEvent::Kind::Down) s.down = s.held = true;
    if (e.kind == PointerEvent::Kind::Up) {
      s.up = true;
      s.held = false;
      // A quick tap sets down and up in one frame with held already false, so a short press is not
      // lost. If two taps are queued together, the second waits for the next frame.
      break;  // a release ends the frame's pointer story
    }
  }
}

void Input::Reset() {
  // Discards events still queued as well as the current state.
  input() = InputState{};
}

}  // namespace engine
