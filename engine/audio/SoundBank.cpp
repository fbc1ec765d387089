/*
 * Renders queued sound jobs and hands the finished clips out by name. RenderEffects and
 * RequestTrack queue a job under mutex_ and make sure something will serve it: run() on the worker
 * thread, or renderSlice() on the caller's thread once slices_ is set. Both renderers let go of
 * mutex_ while they make samples and take it again to store into clips_, so Find waits only for
 * short bookkeeping. changed_ wakes the worker when there is work or a quit, and wakes
 * WaitUntilIdle when a job is stored.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/audio/ProceduralSounds.h"
#include "engine/core/Log.h"

namespace engine {

SoundBank::~SoundBank() {
  {
    // quit_ is atomic, yet it is set under the mutex: otherwise the worker could test its wait
    // condition, miss the notify and sleep on, and join would never return.
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SoundBank::RenderEffects() {
  {
    std::lock_guard lock(mutex_);
    if (effectsAsked_) return;
    effectsAsked_ = true;
    // Goes ahead of tracks already queued, so the effects are the next job taken.
    queue_.push_front("");
    startThread();
  }
  changed_.notify_all();
}

bool SoundBank::RequestTrack(std::string_view name) {
  if (!ProceduralSounds::IsTrack(name)) return false;
  {
    std::lock_guard lock(mutex_);
    if (clips_.contains(name) || std::find(queue_.begin(), queue_.end(), name) != queue_.end()) return true;
    queue_.emplace_back(name);
    startThread();
  }
  changed_.notify_all();
  return true;
}

void SoundBank::startThread() {
  if (slices_ || thread_.joinable()) return;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error& e) {
    // A platform without threads (a browser build without them) renders between frames.
    Debug::LogWarning(fmt::format("Sounds render on the main thread: {0}", e.what()));
    // Later calls then return at the first test, and the job already queued waits for RenderFor or
    // WaitUntilIdle.
    slices_ = true;
  }
}

AudioClipPtr SoundBank::Find(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

void SoundBank::RenderFor(double seconds) {
  if (!slices_) return;
  const auto start = std::chrono::steady_clock::now();
  while (renderSlice() &&
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
  }
}

void SoundBank::WaitUntilIdle() {
  if (slices_) {
    while (renderSlice()) {
    }
    return;
  }
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: run() takes a job off before rendering it, and busy_ covers that
  // gap.
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

double SoundBank::RenderSeconds() const {
  std::lock_guard lock(mutex_);
  return renderSeconds_;
}

void SoundBank::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    // Tested before the queue is looked at, so jobs still waiting at destruction are dropped.
    if (quit_) return;
    const std::string job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    const auto start = std::chrono::steady_clock::now();
    std::vector<AudioClipPtr> made;
    if (job.empty()) {
      for (const std::string& name : ProceduralSounds::EffectNames())
        if (!quit_) made.push_back(std::make_shared<AudioClip>(ProceduralSounds::Effect(name)));
    } else {
      made.push_back(std::make_shared<AudioClip>(ProceduralSounds::Track(job, 60.0f, &quit_)));
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    lock.lock();
    // std::move is only a cast here, so clip->name is still readable as the key; the pointer moves
    // in the assignment.
    for (AudioClipPtr& clip : made) clips_[clip->name] = std::move(clip);
    renderSeconds_ += spent.count();
    busy_ = false;
    changed_.notify_all();
  }
}

bool SoundBank::renderSlice() {
  std::unique_lock lock(mutex_);
  if (queue_.empty()) return false;
  // The job stays at the front until its last slice, so the next call carries on with it.
  const std::string job = queue_.front();
  busy_ = true;
  lock.unlock();
  const auto start = std::chrono::steady_clock::now();
  AudioClipPtr made;
  bool finished = false;
  if (job.empty()) {
    const std::vector<std::string> names = ProceduralSounds::EffectNames();
    made = std::make_shared<AudioClip>(ProceduralSounds::Effect(names[nextEffect_]));
    finished = ++nextEffect_ == names.size();
  } else {
    // A half-made track is kept when the effects jump the queue, and resumes once its name is at
    // the front again.
    if (!track_ || trackName_ != job) {
      track_ = std::make_unique<ProceduralSounds::TrackRender>(job);
      trackName_ = job;
    }
    track_->Step();
    if (track_->Done()) {
      made = std::make_shared<AudioClip>(track_->Take());
      track_.reset();
      finished = true;
    }
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  lock.lock();
  if (made) clips_[made->name] = std::move(made);
  renderSeconds_ += spent.count();
  if (finished) {
    queue_.pop_front();
    if (job.empty()) nextEffect_ = 0;
  }
  busy_ = false;
  changed_.notify_all();
  return true;
}

}  // namespace engine
