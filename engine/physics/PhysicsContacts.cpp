/*
 * Turns Bullet's contact manifolds into enter, stay and exit callbacks on components.
 * DispatchContacts gathers the touching pairs of this step in current_, compares them with
 * previous_, and passes the differences to SendCollision or SendTrigger. Callbacks may destroy
 * objects or change components, so the senders check Alive after each call and refresh the
 * listener lists. One shared collision_ is filled for the first side and flipped for the second.
 */
#include "engine/physics/PhysicsModule.h"

#include <algorithm>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsBodyOf.h"
#include "engine/physics/PhysicsMath.h"

namespace engine {

namespace {

using physics_detail::BodyOf;
using physics_detail::ToGlm;

std::string_view CallbackName(void (Component::*callback)(const Collision&)) {
  if (callback == &Component::OnCollisionEnter) return "OnCollisionEnter";
  return callback == &Component::OnCollisionStay ? "OnCollisionStay" : "OnCollisionExit";
}

std::string_view CallbackName(void (Component::*callback)(Collider&)) {
  return callback == &Component::OnTriggerEnter ? "OnTriggerEnter" : "OnTriggerExit";
}

}  // namespace

// Walks two lists sorted by key, as in a merge. With previous keys 1, 2 and current keys 2, 3,
// pair 1 exits, pair 2 stays and pair 3 enters.
void PhysicsModule::DispatchContacts() {
  current_.clear();
  const int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    // Bullet keeps nearby points that are still apart, so a manifold counts as touching once some
    // point has a distance of 0 or less.
    int touching = -1;
    for (int k = 0; k < points; ++k)
      if (m->getContactPoint(k).getDistance() <= 0.0f) {
        touching = k;
        break;
      }
    if (touching < 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    std::uint32_t s0 = static_cast<std::uint32_t>(o0->getUserIndex2());
    std::uint32_t s1 = static_cast<std::uint32_t>(o1->getUserIndex2());
    const btManifoldPoint& pt = m->getContactPoint(touching);
    int child0 = o0->getUserIndex3() ? pt.m_index0 : 0, child1 = o1->getUserIndex3() ? pt.m_index1 : 0;
    Body* x = BodyOf(o0);
    Body* y = BodyOf(o1);
    if (!x || !y) continue;
    // Bullet may list the two bodies in either order, so the lower serial goes first. Serials 7
    // and 3 give the key (3 << 32) | 7 both ways, and the child numbers must swap along.
    if (s0 > s1) {
      std::swap(x, y);
      std::swap(s0, s1);
      std::swap(child0, child1);
    }
    current_.push_back(Pair{(std::uint64_t{s0} << 32) | s1, static_cast<std::uint32_t>(i),
                            !o0->hasContactResponse() || !o1->hasContactResponse(),
                            o0->isActive() || o1->isActive(), child0, child1, x, y, m});
  }
  // Brings several manifolds of one pair together, so they are reported as one contact; the first
  // of them stands for the pair.
  std::sort(current_.begin(), current_.end(),
            [](const Pair& l, const Pair& r) { return l.key != r.key ? l.key < r.key : l.order < r.order; });

  // Holds back Flush, so bodies and manifolds stay in place while callbacks run. Comparing epoch_
  // with the value saved here shows whether something was marked dirty since.
  dispatching_ = true;
  dispatchEpoch_ = epoch_;
  const std::size_t np = previous_.size(), nc = current_.size();
  std::size_t i = 0, j = 0;
  while (i < np || j < nc) {
    const std::uint64_t pk = i < np ? previous_[i].key : std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t ck = j < nc ? current_[j].key : std::numeric_limits<std::uint64_t>::max();
    std::size_t ie = i, je = j;
    if (pk <= ck)
      while (ie < np && previous_[ie].key == pk) ++ie;
    if (ck <= pk)
      while (je < nc && current_[je].key == ck) ++je;
    const Pair* cb = current_.data() + j;
    const Pair* ce = current_.data() + je;
    // A pair that turned from solid to trigger, or back, while touching gets an exit of the old
    // kind and then an enter of the new.
    const bool changedKind = pk == ck && previous_[i].trigger != cb->trigger;
    if (pk < ck || changedKind) {
      const Pair& p = previous_[i];
      if (p.trigger)
        SendTrigger(p, &Component::OnTriggerExit);
      else
        SendCollision(p, nullptr, nullptr, &Component::OnCollisionExit);
    }
    if (ck < pk || changedKind) {
      if (cb->trigger)
        SendTrigger(*cb, &Component::OnTriggerEnter);
      else
        SendCollision(*cb, cb, ce, &Component::OnCollisionEnter);
    } else if (pk == ck && !cb->trigger) {
      // Like the engines the game was made for, a pair that is entirely asleep stops reporting stays.
      if (cb->active) SendCollision(*cb, cb, ce, &Component::OnCollisionStay);
    }
    i = ie;
    j = je;
  }
  dispatching_ = false;
  // The manifold pointers kept here may be stale by the next step, which is why an exit is sent
  // with an empty contact range.
  previous_.swap(current_);
}

Collider* PhysicsModule::ColliderOf(const Body& body, int child) const {
  // The common case, one collider, without a look at its shape entry and its handle: no collider can have
  // died since the last rebuild while nothing was marked dirty.
  if (child == 0 && epoch_ == dispatchEpoch_) return body.firstCollider;
  return body.ColliderAt(child);
}

bool PhysicsModule::Alive(const Body& a, const Body& b) const {
  // Nothing with a body can die without telling the module (MarkDirty), so the handles are checked only
  // once something has.
  return epoch_ == dispatchEpoch_ || (a.owner && b.owner);
}

// Describes the contact as pair.a sees it. Bullet's normal points from body 1 towards body 0, so
// it is negated when a is body 1 and ends up pointing at a. If a moves at (2, 0, 0) against a
// static body, the relative velocity is (-2, 0, 0).
void PhysicsModule::FillCollision(const Pair& pair, const Pair* begin, const Pair* end) {
  Body& self = *pair.a;
  Body& other = *pair.b;
  Collision& c = collision_;
  c.gameObject = other.gameObject;
  c.collider = ColliderOf(other, pair.childB);
  c.rigidbody = other.rigidbody.get();
  c.contacts.clear();
  for (const Pair* p = begin; p != end; ++p) {
    const btPersistentManifold& m = *p->manifold;
    const bool selfIs0 = m.getBody0() == self.object.get();
    for (int k = 0; k < m.getNumContacts(); ++k) {
      const btManifoldPoint& pt = m.getContactPoint(k);
      if (pt.getDistance() > 0.0f) continue;
      const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
      c.contacts.push_back(ContactPoint{ToGlm((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f),
                                        selfIs0 ? normal : -normal, pt.getDistance()});
    }
  }
  auto velocity = [](const Body& b) {
    if (b.dynamic) return ToGlm(b.startVelocity);
    if (b.kinematic) return ToGlm(b.object->getLinearVelocity());
    return glm::vec3(0.0f);
  };
  c.relativeVelocity = velocity(other) - velocity(self);
}

// Needs collision_ as FillCollision left it for the same pair; points and distances are the same
// from both sides.
void PhysicsModule::FlipCollision(const Pair& pair) {
  Collision& c = collision_;
  c.gameObject = pair.a->gameObject;
  c.collider = ColliderOf(*pair.a, pair.childA);
  c.rigidbody = pair.a->rigidbody.get();
  for (ContactPoint& p : c.contacts) p.normal = -p.normal;
  c.relativeVelocity = -c.relativeVelocity;
}

// A global change counter is compared first, then the object's own version, so the list is rebuilt
// when this object's components changed. It reads body.gameObject, so callers check Alive
// beforehand.
void PhysicsModule::RefreshListeners(Body& body) {
  const std::uint64_t changes = GameObject::ComponentListChanges();
  if (changes == body.listenersChecked) return;
  body.listenersChecked = changes;
  const GameObject& object = *body.gameObject;
  if (object.componentsVersion() == body.listenersVersion) return;
  body.listenersVersion = object.componentsVersion();
  body.listeners.clear();
  for (const auto& c : object.components())
    if (c->overriddenCallbacks() & kCallContacts) body.listeners.emplace_back(c.get());
}

// Stops as soon as either object is gone, since collision_ still refers to both.
void PhysicsModule::Deliver(Body& self, Body& other, void (Component::*callback)(const Collision&)) {
  for (std::size_t k = 0; k < self.listeners.size(); ++k) {
    Component* component = self.listeners[k].get();
    if (!component) continue;  // destroyed by an earlier callback
    const Ref<Component> alive(component);
    GuardCallback(
        CallbackName(callback), [&] { (component->*callback)(collision_); }, [&] { return alive.get(); });
    if (!Alive(self, other)) return;
  }
}

void PhysicsModule::SendCollision(const Pair& pair, const Pair* begin, const Pair* end,
                                  void (Component::*callback)(const Collision&)) {
  // Skipped when either object was destroyed by an earlier callback of this dispatch.
  if (!Alive(*pair.a, *pair.b)) return;
  RefreshListeners(*pair.a);
  RefreshListeners(*pair.b);
  if (pair.a->listeners.empty() && pair.b->listeners.empty()) return;
  FillCollision(pair, begin, end);
  Deliver(*pair.a, *pair.b, callback);
  if (!Alive(*pair.a, *pair.b)) return;
  RefreshListeners(*pair.b);  // the first callbacks may have added or removed components
  if (pair.b->listeners.empty()) return;
  FlipCollision(pair);
  Deliver(*pair.b, *pair.a, callback);
}

void PhysicsModule::SendTrigger(const Pair& pair, void (Component::*callback)(Collider&)) {
  for (int side = 0; side < 2; ++side) {
    Body& self = side == 0 ? *pair.a : *pair.b;
    Body& other = side == 0 ? *pair.b : *pair.a;
    if (!Alive(self, other)) return;
    // Listeners receive the other side's collider. If there is none, this side is skipped and the
    // loop moves on.
    Collider* otherCollider = other.ColliderAt(side == 0 ? pair.childB : pair.childA);
    if (!otherCollider) continue;
    const Ref<Collider> alive(otherCollider);
    RefreshListeners(self);
    for (std::size_t k = 0; k < self.listeners.size(); ++k) {
      Component* component = self.listeners[k].get();
      if (!component) continue;
      const Ref<Component> alive(component);
      GuardCallback(
          CallbackName(callback), [&] { (component->*callback)(*otherCollider); },
          [&] { return alive.get(); });
      if (!Alive(self, other) || (epoch_ != dispatchEpoch_ && !alive)) return;
    }
  }
}

}  // namespace engine
