#include "engine/core/object.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace engine::core {

std::vector<ObjectTable::Entry>& ObjectTable::entries() {
  static auto* e = [] {
    auto* table = new std::vector<Entry>(1);  // slot 0 is never used: a default Ref is null
    data_ = table->data();
    size_ = table->size();
    return table;
  }();
  return *e;
}
std::vector<uint32_t>& ObjectTable::freeSlots() {
  static auto* f = new std::vector<uint32_t>();
  return *f;
}
void ObjectTable::Register(Object* object, uint32_t& slot, uint32_t& generation) {
  auto& e = entries();
  auto& f = freeSlots();
  if (!f.empty()) {
    // The lowest free slot first (the free list is a min-heap): after everything is destroyed,
    // new objects get the same ids as in a fresh process, so seeded runs replay exactly even
    // where behaviour keys off an object's id.
    std::pop_heap(f.begin(), f.end(), std::greater<>());
    slot = f.back();
    f.pop_back();
  } else {
    slot = static_cast<uint32_t>(e.size());
    e.push_back({});
    data_ = e.data();
    size_ = e.size();
  }
  e[slot].object = object;
  generation = e[slot].generation;
}
void ObjectTable::Unregister(uint32_t slot) {
  auto& e = entries();
  if (slot == 0 || slot >= e.size() || !e[slot].object) return;
  e[slot].object = nullptr;
  e[slot].generation++;
  if (e[slot].generation == 0) e[slot].generation = 1;
  freeSlots().push_back(slot);
  std::push_heap(freeSlots().begin(), freeSlots().end(), std::greater<>());
}
size_t ObjectTable::LiveCount() {
  size_t n = 0;
  for (auto& e : entries()) n += e.object != nullptr;
  return n;
}

Object::Object() {
  ObjectTable::Register(this, slot_, generation_);
}
Object::~Object() {
  Retire();
}
void Object::Retire() {
  if (ObjectTable::IsLive(slot_, generation_)) ObjectTable::Unregister(slot_);
}
void Object::RenewIdentity() {
  Retire();
  ObjectTable::Register(this, slot_, generation_);
}

}  // namespace engine::core
