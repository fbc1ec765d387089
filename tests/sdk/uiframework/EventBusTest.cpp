/*
 * Pins down the rules of the event bus, from handler equality up to automatic release. Equality of
 * Action values decides which registrations a release or removal takes out, so it is tested first.
 * The FEvent tests then cover order, release and addition during a broadcast, destruction of the
 * event by its own handler, and exceptions. The last test ties subscriptions to a component and
 * therefore needs the engine fixture, because that component goes away only at the end of a frame.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "sdk/uiframework/FEvent.h"
#include "sdk/uiframework/UIFEventAutoRelease.h"
#include "tests/support/EngineFixture.h"

namespace vexo::uiframework {
namespace {

// Writes its name to a log it does not own, so the log must outlive it. OnOther adds "!" so that
// the entries tell which method ran.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnPing() { log->push_back(name); }
  void OnOther() { log->push_back(name + "!"); }
};

int freeCalls = 0;
// Its body differs from that of OtherFreePing, so a linker that merges identical functions cannot
// give both the same address, which the equality test relies on.
void FreePing() {
  ++freeCalls;
}
void OtherFreePing() {}

TEST(ActionTest, HandlersAreEqualWhenTheyCallTheSameMethodOnTheSameObject) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  auto closure = [] {};
  // Equality follows the Action and not the lambda: a copied Action equals its source, while two
  // Actions built separately from one closure differ.
  const Action<> closureAction = closure;
  const Action<> copyOfClosure = closureAction;
  struct Case {
    const char* what;
    Action<> left, right;
    bool equal;
  } cases[] = {
      {"same method, same object", {&a, &Listener::OnPing}, {&a, &Listener::OnPing}, true},
      {"same method, other object", {&a, &Listener::OnPing}, {&b, &Listener::OnPing}, false},
      {"other method, same object", {&a, &Listener::OnPing}, {&a, &Listener::OnOther}, false},
      {"same free function", &FreePing, &FreePing, true},
      {"other free function", &FreePing, &OtherFreePing, false},
      {"a closure and its copy", closureAction, copyOfClosure, true},
      {"two closures of the same code", closure, closure, false},
      {"empty and empty", nullptr, nullptr, true},
      {"empty and a handler", nullptr, &FreePing, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.left == c.right, c.equal) << c.what;
}

TEST(FEventTest, HandlersRunInTheOrderAddedWithEveryArgument) {
  FEvent<int, std::string, double, bool> event;
  std::vector<std::string> seen;
  event.AddEventHandler([&](int i, std::string s, double d, bool b) {
    seen.push_back("first " + std::to_string(i) + s + std::to_string(static_cast<int>(d)) + (b ? "y" : "n"));
  });
  event.Subscribe([&](int, std::string, double, bool) { seen.push_back("second"); });
  event.BroadCastEvent(7, "x", 3.0, true);
  // The double 3.0 is cast to int before printing, and true prints as "y", which gives "first
  // 7x3y".
  EXPECT_EQ(seen, (std::vector<std::string>{"first 7x3y", "second"}));

  FEvent<> empty;
  // Broadcasting with no handlers is allowed and does nothing.
  EXPECT_NO_THROW(empty.BroadCastEvent());
}

TEST(FEventTest, OneReleaseRemovesEveryRegistrationOfItsHandler) {
  FEvent<> event;
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  IReleasePtr first = event.Subscribe({&a, &Listener::OnPing});
  IReleasePtr second = event.Subscribe({&a, &Listener::OnPing});
  event.AddEventHandler({&a, &Listener::OnPing});
  event.Subscribe({&b, &Listener::OnPing});
  event.BroadCastEvent();
  // Duplicates are kept and each one runs: three registrations of a and one of b give four
  // entries.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "a", "b"}));

  // One handle takes out all three equal registrations, including the one made with
  // AddEventHandler. The repeated call has nothing left to remove and must not fail.
  first->Release();
  first->Release();
  log.clear();
  event.BroadCastEvent();
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));

  // Removal works with a newly built Action, since it only has to equal the registered one.
  event.RemoveEventHandler({&b, &Listener::OnPing});
  event.BroadCastEvent();
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
  EXPECT_EQ(event.HandlerCount(), 0u);
  // Its registration went with the first release, so this late call must be harmless.
  second->Release();
}

TEST(FEventTest, AHandlerReleasedDuringTheBroadcastStopsFromTheNextOne) {
  FEvent<int> event;
  std::vector<std::string> log;
  // Declared before the lambdas that capture them by reference; both are assigned by the time a
  // broadcast uses them.
  IReleasePtr later, self;
  self = event.Subscribe([&](int n) {
    log.push_back("releaser " + std::to_string(n));
    // The released handler still runs in this round, because a broadcast calls the handlers that
    // were present when it began.
    later->Release();
    self->Release();
  });
  later = event.Subscribe([&](int n) { log.push_back("released " + std::to_string(n)); });
  event.Subscribe([&](int n) {
    log.push_back("adder " + std::to_string(n));
    // Adds only in the first round. The new handler is not called until the second, where it logs
    // "added 2".
    if (n == 1) event.AddEventHandler([&](int m) { log.push_back("added " + std::to_string(m)); });
  });

  event.BroadCastEvent(1);
  EXPECT_EQ(log, (std::vector<std::string>{"releaser 1", "released 1", "adder 1"}));
  log.clear();
  event.BroadCastEvent(2);
  EXPECT_EQ(log, (std::vector<std::string>{"adder 2", "added 2"}));
}

TEST(FEventTest, AnEventMayDieInsideItsOwnBroadcastAndLeaveItsHandlesHarmless) {
  auto event = std::make_unique<FEvent<>>();
  int after = 0;
  // The handler destroys the event while its broadcast is still running, and the handle outlives
  // both.
  IReleasePtr handle = event->Subscribe([&] { event.reset(); });
  event->Subscribe([&] { ++after; });
  event->BroadCastEvent();
  EXPECT_EQ(event, nullptr);
  // The remaining handler still runs, so the broadcast may not depend on the event object once a
  // handler has returned.
  EXPECT_EQ(after, 1);
  EXPECT_NO_THROW(handle->Release());
}

TEST(FEventTest, AFailingHandlerEndsTheBroadcastAndReachesTheBroadcaster) {
  FEvent<> event;
  int after = 0;
  event.Subscribe([] { throw std::runtime_error("handler failed"); });
  event.Subscribe([&] { ++after; });
  // The exception passes through to the caller, and handlers after the failing one are skipped.
  EXPECT_THROW(event.BroadCastEvent(), std::runtime_error);
  EXPECT_EQ(after, 0);
}

class AutoReleaseTest : public testing_support::EngineFixture {};

TEST_F(AutoReleaseTest, ADestroyedControllerLeavesEveryEventItSubscribed) {
  FEvent<> a;
  FEvent<int> b;
  FEvent<int, int> c;
  std::vector<std::string> log;
  auto& controller = engine::GameObject::Create("Window").AddComponent<UIFEventAutoRelease>();
  // Events with different signatures all return the same kind of handle, so one controller can
  // hold them together.
  controller.AutoRelease(a.Subscribe([&] { log.push_back("ctrl a"); }));
  controller.AutoRelease(b.Subscribe([&](int) { log.push_back("ctrl b"); }));
  controller.AutoRelease(c.Subscribe([&](int, int) { log.push_back("ctrl c"); }));
  // The returned handle is dropped here, yet the handler stays subscribed: only an explicit
  // release ends a subscription.
  a.Subscribe([&] { log.push_back("other a"); });
  b.Subscribe([&](int) { log.push_back("other b"); });
  c.Subscribe([&](int, int) { log.push_back("other c"); });

  engine::Destroy(controller.gameObject());
  a.BroadCastEvent();
  EXPECT_EQ(log, (std::vector<std::string>{"ctrl a", "other a"})) << "still subscribed until the frame ends";

  // Destroy takes effect at the end of the frame; this step removes the component, which then
  // releases its three handles.
  StepFrames(1);
  log.clear();
  a.BroadCastEvent();
  b.BroadCastEvent(1);
  c.BroadCastEvent(1, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"other a", "other b", "other c"}));
}

}  // namespace
}  // namespace vexo::uiframework
