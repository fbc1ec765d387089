#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

namespace engine {

class Component;

// Owns every started routine and resumes each when its wait is over: frame and time waits after the updates,
// end-of-frame waits at the end of the frame. A routine ends with its host (destroyed or disabled).
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  Coroutine Start(Component& host, Routine routine);
  void Stop(Coroutine coroutine);
  void StopAll(const Component& host);

  void ResumeFrameWaits();
  void ResumeEndOfFrameWaits();
  // Drops routines whose host died or that were stopped.
  void Sweep();
  std::size_t Count() const;

 private:
  struct Entry;
  void Resume(Entry& entry);
  bool HostRunnable(const Entry& entry) const;
  template <class Ready>
  void Pass(Ready ready);

  std::vector<std::unique_ptr<Entry>> entries_;
  int nextId_ = 1;
  int passDepth_ = 0;
};

}  // namespace engine
