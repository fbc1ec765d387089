#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Subscription.h"

namespace engine {

// A list of callables. A handler added while the event is being raised is first called by the next Invoke; a
// handler removed while it is being raised is not called again, not even later in the same Invoke.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Event() = default;
  // The handlers live with the event's identity: a copy would leave its subscriptions removing from the
  // original.
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Token Add(Handler handler) {
    if (!state_) state_ = std::make_shared<State>();
    state_->handlers.push_back(std::make_shared<Entry>(Entry{++lastToken_, std::move(handler)}));
    return lastToken_;
  }
  // The handler stays until the subscription goes.
  Subscription Subscribe(Handler handler) {
    const Token token = Add(std::move(handler));
    return Subscription(state_, token);
  }
  void Remove(Token token) {
    if (state_) state_->Unsubscribe(token);
  }
  void Clear() {
    if (!state_) return;
    for (const auto& e : state_->handlers) e->removed = true;
    state_->handlers.clear();
  }
  bool Empty() const { return Count() == 0; }
  std::size_t Count() const { return state_ ? state_->handlers.size() : 0; }

  void Invoke(Args... args) const {
    if (!state_) return;
    const auto& handlers = state_->handlers;
    // The snapshot keeps each handler alive while it runs, even one that removes itself. Most events have a
    // handler or two (the log's is raised for every line), and those fit on the stack.
    constexpr std::size_t kOnStack = 4;
    const auto run = [&](const auto& snapshot, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i)
        if (!snapshot[i]->removed) snapshot[i]->handler(args...);
    };
    if (handlers.size() <= kOnStack) {
      std::array<std::shared_ptr<Entry>, kOnStack> snapshot;
      std::copy(handlers.begin(), handlers.end(), snapshot.begin());
      run(snapshot, handlers.size());
    } else {
      const auto snapshot = handlers;
      run(snapshot, snapshot.size());
    }
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
    bool removed = false;
  };
  // Shared with the subscriptions, weakly, so that one outliving the event finds it gone.
  struct State final : SubscriptionSource {
    std::vector<std::shared_ptr<Entry>> handlers;
    void Unsubscribe(Token token) override {
      std::erase_if(handlers, [token](const std::shared_ptr<Entry>& e) {
        if (e->token != token) return false;
        e->removed = true;
        return true;
      });
    }
  };
  std::shared_ptr<State> state_;
  Token lastToken_ = 0;
};

}  // namespace engine
