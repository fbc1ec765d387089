#pragma once
// Objects of one kind made side by side in blocks, for what a physics step walks in full: Bullet walks every
// awake body several times a step, and the module walks its own records of them. Made one by one among the
// objects and components of each ball, they would lie kilobytes apart, and at hundreds of balls those walks
// wait on memory.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine::physics_detail {

template <class T>
class BlockPool {
 public:
  // Gives the object's place back to the pool (which must outlive it).
  struct Release {
    BlockPool* pool = nullptr;
    void operator()(T* object) const {
      object->~T();
      pool->free_.push_back(reinterpret_cast<Slot*>(object));
    }
  };
  using Handle = std::unique_ptr<T, Release>;

  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  template <class... A>
  Handle Make(A&&... args) {
    if (free_.empty()) {
      blocks_.push_back(std::make_unique<Slot[]>(kBlock));
      Slot* block = blocks_.back().get();
      for (std::size_t i = kBlock; i-- > 0;) free_.push_back(block + i);  // the block's first place on top
    }
    Slot* slot = free_.back();
    free_.pop_back();
    return Handle(::new (static_cast<void*>(slot->bytes)) T(std::forward<A>(args)...), Release{this});
  }

 private:
  // At least 16 bytes apart, as Bullet's own allocator places its objects for its vector loads.
  struct alignas(std::max<std::size_t>(alignof(T), 16)) Slot {
    unsigned char bytes[sizeof(T)];
  };
  static constexpr std::size_t kBlock = 64;

  std::vector<std::unique_ptr<Slot[]>> blocks_;
  std::vector<Slot*> free_;  // the last given back is taken first
};

}  // namespace engine::physics_detail
