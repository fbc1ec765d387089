/*
 * Follows messages sent by object name and method name to the handlers registered on receivers.
 * SendMessage merely queues, from whatever thread; the module added by the fixture delivers during
 * a frame on the main thread, so each test sends first and then steps. Warnings and errors logged
 * on the way are collected and compared too.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeMessages.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::NativeBridge;
using engine::NativeMessageReceiver;

class NativeMessages : public testing_support::EngineFixture {
 protected:
  NativeMessages() {
    // Must be in place before a frame is stepped, as it is the part of the engine that delivers
    // the queue.
    engine().AddModule<engine::NativeMessageModule>();
    listening_ = engine::Debug::logMessageReceived().Subscribe(
        [this](const std::string& message, const std::string&, engine::LogType type) {
          // Plain information lines are let through; what remains counts as a problem, so an empty
          // list means a delivery without complaint.
          if (type != engine::LogType::Log) problems.push_back(message);
        });
  }

  std::vector<std::string> problems;

 private:
  engine::Subscription listening_;
};

TEST_F(NativeMessages, SendMessageFromAnotherThreadIsDeliveredOnTheMainThreadToTheNamedObject) {
  struct Received {
    std::string argument;
    std::thread::id thread;
  };
  // The second vector belongs to an object with the same handler name, to show that the object's
  // name decides who receives.
  std::vector<Received> received, other;
  auto& receiver = GameObject::Create("DataTrackingManager").AddComponent<NativeMessageReceiver>();
  receiver.On("NativeTrackEvent", [&](const std::string& json) {
    received.push_back({json, std::this_thread::get_id()});
  });
  GameObject::Create("Other").AddComponent<NativeMessageReceiver>().On("NativeTrackEvent",
                                                                       [&](const std::string& json) {
                                                                         other.push_back({json, {}});
                                                                       });

  std::thread native([] {
    for (int i = 0; i < 3; ++i)
      NativeBridge::SendMessage("DataTrackingManager", "NativeTrackEvent",
                                "{\"n\":" + std::to_string(i) + "}");
  });
  // Joined before the check, so all three messages are surely sent and the empty list is not a
  // matter of timing.
  native.join();
  EXPECT_TRUE(received.empty());  // nothing runs on the sending thread

  StepFrames(1);
  ASSERT_EQ(received.size(), 3u);
  // Order is kept as well: the n-th message received is the n-th one sent.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(received[i].argument, "{\"n\":" + std::to_string(i) + "}");
    EXPECT_EQ(received[i].thread, std::this_thread::get_id());
  }
  EXPECT_TRUE(other.empty());
  EXPECT_TRUE(problems.empty());
}

TEST_F(NativeMessages, UndeliverableMessagesAndFailingHandlersAreLoggedAndTheRestStillArrive) {
  std::vector<std::string> received;
  GameObject& target = GameObject::Create("Target");
  target.AddComponent<NativeMessageReceiver>().On(
      "Fail", [](const std::string&) { throw std::runtime_error("handler broke"); });
  // A second receiver on the same object with the same handler name: the exception from the first
  // must not keep the message from it.
  target.AddComponent<NativeMessageReceiver>().On("Fail",
                                                  [&](const std::string& a) { received.push_back(a); });
  target.GetComponent<NativeMessageReceiver>()->On("Ok", [&](const std::string& a) {
    received.push_back(a);
    // Sends to the handler that is running now. Were it delivered in the same pass, each delivery
    // would add another and the frame would not end.
    NativeBridge::SendMessage("Target", "Ok", "sent while delivering");
  });

  NativeBridge::SendMessage("Nobody", "Ok", "lost");
  NativeBridge::SendMessage("Target", "Unknown", "lost");
  NativeBridge::SendMessage("Target", "Fail", "second receiver");
  NativeBridge::SendMessage("Target", "Ok", "after the failure");
  StepFrames(1);
  // The two lost messages and the failing handler hold up nothing behind them in the queue.
  EXPECT_EQ(received, (std::vector<std::string>{"second receiver", "after the failure"}));
  // One line each for the unknown object, the unknown method and the exception, in the order sent;
  // the two receivers without "Unknown" do not report it twice.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("Nobody"), std::string::npos);
  EXPECT_NE(problems[1].find("Unknown"), std::string::npos);
  EXPECT_EQ(problems[2], "handler broke");

  StepFrames(1);  // the message sent during delivery arrives a frame later
  EXPECT_EQ(received.back(), "sent while delivering");
}

}  // namespace
