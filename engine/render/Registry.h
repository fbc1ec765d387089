#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

// Live components of one kind (cameras, renderers, canvases …), in the order they woke. Components add
// themselves when they wake; dead ones drop out when the list is read, or when it would grow: a headless run
// never reads it, and would otherwise keep an entry for every ball and effect it ever made.
template <class T>
class Registry {
 public:
  static void Add(T& component) {
    auto& l = list();
    if (l.size() == l.capacity()) {
      std::erase_if(l, [](const Ref<T>& r) { return !r; });
      // Room for as many again as are alive, so the next sweep is that many additions away.
      l.reserve(std::max<std::size_t>(16, 2 * l.size()));
    }
    l.push_back(Ref<T>(component));
  }
  // Entries held, dead ones not yet swept included (tests).
  static std::size_t HeldForTests() { return list().size(); }

  // The live components of the given engine, active and enabled or not.
  static std::vector<T*> All(const Engine& engine) {
    auto& l = list();
    std::erase_if(l, [](const Ref<T>& r) { return !r; });
    std::vector<T*> out;
    out.reserve(l.size());
    for (auto& r : l)
      if (&r->gameObject().engine() == &engine && !r->IsDestroyPending()) out.push_back(r.get());
    return out;
  }
  // Each live component of the given engine in turn, those destroyed this frame included, without building a
  // list: for walks made every step, as a world search would still find what is destroyed this frame.
  template <class Fn>
  static void ForEach(const Engine& engine, Fn fn) {
    auto& l = list();
    std::erase_if(l, [](const Ref<T>& r) { return !r; });
    for (auto& r : l)
      if (&r->gameObject().engine() == &engine) fn(*r);
  }
  static std::vector<T*> Active(const Engine& engine) {
    auto all = All(engine);
    std::erase_if(all, [](T* c) { return !c->isActiveAndEnabled(); });
    return all;
  }

 private:
  static std::vector<Ref<T>>& list() {
    static auto* l = new std::vector<Ref<T>>();
    return *l;
  }
};

}  // namespace engine
