#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/audio/ProceduralSounds.h"
#include "engine/core/Log.h"

namespace engine {

SoundBank::~SoundBank() {
  {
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
    queue_.push_front("");
    startThread();
  }
  changed_.notify_all();
  if (inline_) run();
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
  if (inline_) run();
  return true;
}

void SoundBank::startThread() {
  if (thread_.joinable()) return;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error& e) {
    // A platform without threads (a browser build without them) renders in place, once, at the cost of a
    // slower start.
    Debug::LogWarning(fmt::format("Sounds render on the main thread: {0}", e.what()));
    inline_ = true;
  }
}

AudioClipPtr SoundBank::Find(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

void SoundBank::WaitUntilIdle() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

double SoundBank::RenderSeconds() const {
  std::lock_guard lock(mutex_);
  return renderSeconds_;
}

void SoundBank::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (inline_ && queue_.empty()) return;
    changed_.wait(lock, [this] { return quit_ || !queue_.empty(); });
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
    for (AudioClipPtr& clip : made) clips_[clip->name] = std::move(clip);
    renderSeconds_ += spent.count();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace engine
