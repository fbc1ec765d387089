#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Subscription.h"

namespace VexoGames::Config {

// An event whose listeners may be added and removed from any thread while the main thread raises it. The
// list is copied on write, so Invoke runs a snapshot without holding the lock; a listener added during an
// Invoke is called from the next one. A listener that throws ends the Invoke (the caller logs it).
template <class... Args>
class ListenerList {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  ListenerList() = default;
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;

  Token Add(Handler handler) {
    std::lock_guard lock(state_->mutex);
    auto next = std::make_shared<List>(*state_->list);
    next->push_back({++state_->lastToken, std::move(handler)});
    state_->list = std::move(next);
    return state_->lastToken;
  }
  // The listener stays until the subscription goes.
  engine::Subscription Subscribe(Handler handler) {
    const Token token = Add(std::move(handler));
    return engine::Subscription(state_, token);
  }
  void Remove(Token token) { state_->Unsubscribe(token); }
  // Drops every listener and keeps only this one.
  Token ReplaceWith(Handler handler) {
    std::lock_guard lock(state_->mutex);
    state_->list = std::make_shared<List>(List{{++state_->lastToken, std::move(handler)}});
    return state_->lastToken;
  }
  void Clear() {
    std::lock_guard lock(state_->mutex);
    state_->list = std::make_shared<List>();
  }
  std::size_t Count() const { return snapshot()->size(); }

  void Invoke(Args... args) const {
    const auto current = snapshot();
    for (const auto& entry : *current) entry.handler(args...);
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  using List = std::vector<Entry>;
  // Shared with the subscriptions, weakly, so that one outliving the list (a static torn down first at
  // exit) finds it gone.
  struct State final : engine::SubscriptionSource {
    std::mutex mutex;
    std::shared_ptr<const List> list = std::make_shared<List>();
    Token lastToken = 0;
    void Unsubscribe(Token token) override {
      std::lock_guard lock(mutex);
      auto next = std::make_shared<List>(*list);
      std::erase_if(*next, [token](const Entry& e) { return e.token == token; });
      list = std::move(next);
    }
  };

  std::shared_ptr<const List> snapshot() const {
    std::lock_guard lock(state_->mutex);
    return state_->list;
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace VexoGames::Config
