/*
 * Runs coroutines on behalf of host components. Starting one runs it at once to its first
 * suspension; after that, the frame and end-of-frame calls each make a pass that resumes the
 * routines whose wait is over. Stopping only marks an entry, and the sweep erases it once no
 * routine is running.
 */
#include "engine/routines/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/CallbackGuard.h"
#include "engine/core/GameObject.h"

namespace engine {

struct RoutineScheduler::Entry {
  int id;
  Ref<Component> host;
  Routine root;
  std::unique_ptr<RoutineTask> task;
  bool stopped = false;
};

// Defined here because destroying the entries needs the complete Entry type, which the header only
// declares.
RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() = default;

bool RoutineScheduler::HostRunnable(const Entry& entry) const {
  const Component* host = entry.host.get();
  return host && host->isActiveAndEnabled();
}

void RoutineScheduler::Resume(Entry& entry) {
  if (entry.stopped || entry.task->done) return;
  if (!HostRunnable(entry)) {
    entry.stopped = true;
    return;
  }
  entry.task->wait = {};
  // A depth rather than a flag, since a running routine may start another and so nest this call.
  ++passDepth_;
  entry.task->leaf.resume();
  --passDepth_;
  if (entry.task->done) {
    entry.stopped = true;
    if (auto e = entry.root.handle().promise().exception)
      LogCallbackException(entry.host.get(), "routine", e);
  }
}

Coroutine RoutineScheduler::Start(Component& host, Routine routine) {
  if (!routine.valid()) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->host = Ref<Component>(host);
  entry->task = std::make_unique<RoutineTask>();
  routine.handle().promise().task = entry->task.get();
  entry->task->leaf = routine.handle();
  entry->root = std::move(routine);
  // The entry lives on the heap, so this reference survives the vector growing, even if the
  // routine starts others.
  Entry& started = *entry;
  entries_.push_back(std::move(entry));
  Resume(started);
  return {started.id};
}

void RoutineScheduler::Stop(Coroutine coroutine) {
  for (auto& e : entries_)
    if (e->id == coroutine.id) e->stopped = true;
  Sweep();
}

void RoutineScheduler::StopAll(const Component& host) {
  for (auto& e : entries_)
    if (e->host.get() == &host) e->stopped = true;
  Sweep();
}

template <class Ready>
void RoutineScheduler::Pass(Ready ready) {
  // Waits numbered from here on belong to a later pass, so a routine that waits again is not
  // resumed twice in one.
  const unsigned long passSerial = routine_detail::NextWaitSerial();
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.stopped || e.task->done) continue;
    const RoutineWait& w = e.task->wait;
    if (w.serial >= passSerial || !ready(w)) continue;
    Resume(e);
  }
  Sweep();
}

// A Seconds wait made in frame 10 resumes in frame 11 at the earliest, even if its time has
// already passed.
void RoutineScheduler::ResumeFrameWaits() {
  const long frame = routine_detail::FrameCount();
  const double scaled = routine_detail::ScaledTime();
  const double real = routine_detail::RealTime();
  Pass([&](const RoutineWait& w) {
    if (w.frame >= frame) return false;  // every wait lasts at least one frame
    switch (w.kind) {
      case RoutineWait::Kind::Seconds:
        return scaled >= w.until;
      case RoutineWait::Kind::Realtime:
        return real >= w.until;
      case RoutineWait::Kind::NextFrame:
        return true;
      case RoutineWait::Kind::Until:
        return w.predicate && w.predicate();
      // End-of-frame waits land here and stay for their own pass.
      default:
        return false;
    }
  });
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
  Pass([](const RoutineWait& w) { return w.kind == RoutineWait::Kind::EndOfFrame; });
}

void RoutineScheduler::Sweep() {
  if (passDepth_ > 0) return;  // never destroy a frame while a routine is running
  // A disabled host is not caught here, only when its routine is next due in Resume.
  for (auto& e : entries_)
    if (!e->stopped && !e->host) e->stopped = true;
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->stopped; });
}

// Includes finished or stopped routines not yet swept.
std::size_t RoutineScheduler::Count() const {
  return entries_.size();
}

}  // namespace engine
