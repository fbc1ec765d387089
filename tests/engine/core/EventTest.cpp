#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Event.h"

namespace {

using Event = engine::Event<int>;

TEST(Event, AHandlerRemovedWhileTheEventIsRaisedIsNotCalledLaterInThatInvoke) {
  Event event;
  std::vector<std::string> ran;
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
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "third", "added"}));
}

}  // namespace
