#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace VexoGames::Singleton {

// Base of a plain singleton, made on first read from any thread. Readers that find it take no lock; the first
// read builds it under the lock (double-checked locking). T needs a public parameterless constructor.
template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  static T& Instance() {
    if (T* present = instance_.load(std::memory_order_acquire)) return *present;
    std::lock_guard lock(objLock_);
    if (T* present = instance_.load(std::memory_order_relaxed)) return *present;
    // A constructor or Init that throws leaves the instance absent; the lock is released on the way out.
    auto made = std::make_unique<T>();
    static_cast<Singleton&>(*made).Init();  // through the base: T may keep its override private
    T* published = made.get();
    built_.push_back(std::move(made));
    instance_.store(published, std::memory_order_release);
    return *published;
  }

  // The next read builds a new instance. Nothing is called on the old one, which stays valid for anyone still
  // holding it (it lives until the process ends).
  static void Depose() { instance_.store(nullptr, std::memory_order_release); }

 protected:
  Singleton() = default;
  // Runs once per built instance, after its constructor, before Instance returns it.
  virtual void Init() {}

 private:
  static inline std::atomic<T*> instance_{nullptr};
  static inline std::mutex objLock_;
  static inline std::vector<std::unique_ptr<T>> built_;
};

}  // namespace VexoGames::Singleton
