#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

// Objects are main-thread only, so the table is not locked.
struct SlotTable {
  std::vector<std::uint32_t> generations{0};  // slot 0 is never used
  std::vector<std::uint32_t> freeSlots;
  int nextInstanceId = 1;
};

// Never destroyed: an object that outlives the statics at exit still finds its slot.
SlotTable& table() {
  static SlotTable& t = *new SlotTable;
  return t;
}

}  // namespace

Object::Object() : Object(std::string()) {}

Object::Object(std::string name) : name_(std::move(name)), instanceId_(table().nextInstanceId++) {
  auto& t = table();
  if (t.freeSlots.empty()) {
    slot_ = static_cast<std::uint32_t>(t.generations.size());
    t.generations.push_back(1);
    generations_ = t.generations.data();
    generationCount_ = t.generations.size();
  } else {
    slot_ = t.freeSlots.back();
    t.freeSlots.pop_back();
  }
  generation_ = t.generations[slot_];
}

Object::~Object() {
  auto& t = table();
  ++t.generations[slot_];
  t.freeSlots.push_back(slot_);
}

}  // namespace engine
