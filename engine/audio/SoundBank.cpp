#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <chrono>

#include "engine/audio/ProceduralSounds.h"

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
  std::lock_guard lock(mutex_);
  if (effectsAsked_) return;
  effectsAsked_ = true;
  queue_.push_front("");
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  changed_.notify_all();
}

bool SoundBank::RequestTrack(std::string_view name) {
  if (!ProceduralSounds::IsTrack(name)) return false;
  std::lock_guard lock(mutex_);
  if (clips_.contains(name) || std::find(queue_.begin(), queue_.end(), name) != queue_.end()) return true;
  queue_.emplace_back(name);
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  changed_.notify_all();
  return true;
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
