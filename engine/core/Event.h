#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of callables. Handlers added or removed while the event is being raised take effect on the next
// Invoke.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token Add(Handler handler) {
    handlers_.push_back({++lastToken_, std::move(handler)});
    return lastToken_;
  }
  void Remove(Token token) {
    std::erase_if(handlers_, [token](const Entry& e) { return e.token == token; });
  }
  void Clear() { handlers_.clear(); }
  bool Empty() const { return handlers_.empty(); }
  std::size_t Count() const { return handlers_.size(); }

  void Invoke(Args... args) const {
    const auto snapshot = handlers_;
    for (const auto& entry : snapshot) entry.handler(args...);
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  Token lastToken_ = 0;
};

}  // namespace engine
