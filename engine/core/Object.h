#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

// Every engine object holds a slot in one table with a generation count; a Ref remembers both, so a handle to
// a destroyed object tests false even if its slot has been reused (handle-with-generation).
class Object {
 public:
  Object();
  explicit Object(std::string name);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int GetInstanceID() const { return instanceId_; }

  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }
  // Inline, since a handle asks on nearly every use: a look at the slot table's current array.
  static bool IsAlive(std::uint32_t slot, std::uint32_t generation) {
    return slot != 0 && slot < generationCount_ && generations_[slot] == generation;
  }

  // Set between Destroy() and the end of the frame; the object is still readable.
  bool IsDestroyPending() const { return destroyPending_; }
  void MarkDestroyPending() { destroyPending_ = true; }

 private:
  std::string name_;
  int instanceId_;
  std::uint32_t slot_;
  std::uint32_t generation_;
  bool destroyPending_ = false;

  // The slot table's generations, as the table last left them (constant-initialised, never destroyed).
  inline static const std::uint32_t* generations_ = nullptr;
  inline static std::size_t generationCount_ = 0;
};

// A non-owning, liveness-checked handle.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) {
      slot_ = object->slot();
      generation_ = object->generation();
    }
  }
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return ptr_ && Object::IsAlive(slot_, generation_) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() { ptr_ = nullptr; }

 private:
  T* ptr_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
