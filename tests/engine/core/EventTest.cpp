/*
 * Checks what happens to an event's handlers when they are added, removed, moved or outlived,
 * including from inside a running Invoke. Handlers append to a local vector, so its contents show
 * both who ran and in what order.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Event.h"

namespace {

using Event = engine::Event<int>;

TEST(Event, AHandlerRemovedWhileTheEventIsRaisedIsNotCalledLaterInThatInvoke) {
  Event event;
  std::vector<std::string> ran;
  // Declared ahead of the handlers, which capture them by reference and read them during Invoke,
  // after Add has assigned the real tokens.
  Event::Token second = 0, self = 0;
  event.Add([&](int) {
    ran.push_back("first");
    event.Remove(second);
    event.Add([&](int) { ran.push_back("added"); });
  });
  second = event.Add([&](int) { ran.push_back("second"); });
  self = event.Add([&](int) {
    ran.push_back("self");
    event.Remove(self);
  });
  event.Add([&](int) { ran.push_back("third"); });

  event.Invoke(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "self", "third"}));
  ran.clear();
  event.Invoke(2);
  // The first handler runs again here and adds another "added", yet only the one from the previous
  // Invoke shows: a handler added during an Invoke waits for the next.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "third", "added"}));
}

TEST(Subscription, TakesItsHandlerOffWhenItGoesAndFollowsAMove) {
  Event event;
  std::vector<int> ran;
  engine::Subscription kept = event.Subscribe([&](int n) { ran.push_back(n); });
  {
    engine::Subscription brief = event.Subscribe([&](int n) { ran.push_back(-n); });
    event.Invoke(1);
  }
  event.Invoke(2);
  EXPECT_EQ(ran, (std::vector<int>{1, -1, 2}));

  engine::Subscription moved = std::move(kept);
  kept = engine::Subscription();  // the moved-from one owns nothing to take off
  event.Invoke(3);
  // Invoke(4) then yields 40 alone; had the old handler stayed, a 4 would come before it.
  moved = event.Subscribe([&](int n) { ran.push_back(10 * n); });  // the handler it held goes first
  event.Invoke(4);
  EXPECT_EQ(ran, (std::vector<int>{1, -1, 2, 3, 40}));
  EXPECT_EQ(event.Count(), 1u);
}

TEST(Subscription, ResetWhileTheEventIsRaisedStopsALaterHandlerInThatInvoke) {
  Event event;
  std::vector<std::string> ran;
  // Declared before the handler that captures it, and after the event, so both subscriptions are
  // destroyed while the event still exists.
  engine::Subscription second;
  engine::Subscription first = event.Subscribe([&](int) {
    ran.push_back("first");
    second.Reset();
  });
  second = event.Subscribe([&](int) { ran.push_back("second"); });
  event.Invoke(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
}

TEST(Subscription, OutlivingItsEventTouchesNothing) {
  auto event = std::make_unique<Event>();
  engine::Subscription subscription = event->Subscribe([](int) {});
  event.reset();
  subscription.Reset();  // the event's memory is gone: the address sanitizer run would see a touch
  engine::Subscription never = std::move(subscription);
}

}  // namespace
