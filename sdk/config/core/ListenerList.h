#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace VexoGames::Config {

// An event whose listeners may be added and removed from any thread while the main thread raises it. The
// list is copied on write, so Invoke runs a snapshot without holding the lock; a listener added during an
// Invoke is called from the next one. A listener that throws ends the Invoke (the caller logs it).
template <class... Args>
class ListenerList {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token Add(Handler handler) {
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<List>(*list_);
    next->push_back({++lastToken_, std::move(handler)});
    list_ = std::move(next);
    return lastToken_;
  }
  void Remove(Token token) {
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<List>(*list_);
    std::erase_if(*next, [token](const Entry& e) { return e.token == token; });
    list_ = std::move(next);
  }
  // Drops every listener and keeps only this one.
  Token ReplaceWith(Handler handler) {
    std::lock_guard lock(mutex_);
    list_ = std::make_shared<List>(List{{++lastToken_, std::move(handler)}});
    return lastToken_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    list_ = std::make_shared<List>();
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

  std::shared_ptr<const List> snapshot() const {
    std::lock_guard lock(mutex_);
    return list_;
  }

  mutable std::mutex mutex_;
  std::shared_ptr<const List> list_ = std::make_shared<List>();
  Token lastToken_ = 0;
};

}  // namespace VexoGames::Config
