#pragma once
#include <exception>
#include <functional>
#include <utility>
#include "engine/routines/Coroutine.h"

namespace engine {

// What a suspended routine waits for. One per started routine, shared by the routines it awaits in turn.
struct RoutineWait {
  enum class Kind { None, Seconds, Realtime, NextFrame, EndOfFrame, Until };
  Kind kind = Kind::None;
  double until = 0.0;
  long frame = 0;            // frame in which the wait began
  unsigned long serial = 0;  // order in which waits began, so one pass never resumes a wait it set itself
  std::function<bool()> predicate;
};

struct RoutineTask {
  std::coroutine_handle<> leaf;  // the innermost routine, the one to resume
  RoutineWait wait;
  bool done = false;
};

namespace routine_detail {
double ScaledTime();
double RealTime();
long FrameCount();
unsigned long NextWaitSerial();
}  // namespace routine_detail

// A lazy C++20 coroutine that the engine resumes once per frame (see RoutineScheduler). Take arguments by
// value: the routine outlives the caller's frame.
class Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
          auto& p = h.promise();
          if (p.continuation) {
            p.task->leaf = p.continuation;
            return p.continuation;
          }
          p.task->done = true;
          return std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Final{};
    }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle handle() const { return handle_; }
  bool valid() const { return static_cast<bool>(handle_); }

  // co_await of a routine inside a routine runs it as a child; the parent goes on when it ends, and an
  // exception that escapes the child reaches the parent.
  bool await_ready() const { return !handle_ || handle_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
    auto& child = handle_.promise();
    child.task = parent.promise().task;
    child.continuation = parent;
    child.task->leaf = handle_;
    child.task->wait = {};
    return handle_;
  }
  void await_resume() const {
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
  }

 private:
  Handle handle_;
};

namespace routine_detail {
template <class P>
void Suspend(std::coroutine_handle<P> h, RoutineWait::Kind kind, double until = 0.0,
             std::function<bool()> predicate = {}) {
  RoutineTask* task = h.promise().task;
  RoutineWait wait;
  wait.kind = kind;
  wait.until = until;
  wait.predicate = std::move(predicate);
  wait.frame = FrameCount();
  wait.serial = NextWaitSerial();
  task->wait = std::move(wait);
  task->leaf = h;
}
}  // namespace routine_detail

// Waits in scaled game time: at least one frame, frozen while the time scale is 0.
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    routine_detail::Suspend(h, RoutineWait::Kind::Seconds, routine_detail::ScaledTime() + seconds);
  }
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    routine_detail::Suspend(h, RoutineWait::Kind::Realtime, routine_detail::RealTime() + seconds);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    routine_detail::Suspend(h, RoutineWait::Kind::NextFrame);
  }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    routine_detail::Suspend(h, RoutineWait::Kind::EndOfFrame);
  }
  void await_resume() const noexcept {}
};

// Checked once per frame after the updates, from the next frame on.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    routine_detail::Suspend(h, RoutineWait::Kind::Until, 0.0, predicate);
  }
  void await_resume() const noexcept {}
};

// Handle of a started routine, for StopCoroutine.
struct Coroutine {
  int id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace engine
