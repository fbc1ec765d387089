#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A list of callables. A handler added while the event is being raised is first called by the next Invoke; a
// handler removed while it is being raised is not called again, not even later in the same Invoke.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token Add(Handler handler) {
    handlers_.push_back(std::make_shared<Entry>(Entry{++lastToken_, std::move(handler)}));
    return lastToken_;
  }
  void Remove(Token token) {
    std::erase_if(handlers_, [token](const std::shared_ptr<Entry>& e) {
      if (e->token != token) return false;
      e->removed = true;
      return true;
    });
  }
  void Clear() {
    for (const auto& e : handlers_) e->removed = true;
    handlers_.clear();
  }
  bool Empty() const { return handlers_.empty(); }
  std::size_t Count() const { return handlers_.size(); }

  void Invoke(Args... args) const {
    // The snapshot keeps each handler alive while it runs, even one that removes itself. Most events have a
    // handler or two (the log's is raised for every line), and those fit on the stack.
    constexpr std::size_t kOnStack = 4;
    const auto run = [&](const auto& snapshot, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i)
        if (!snapshot[i]->removed) snapshot[i]->handler(args...);
    };
    if (handlers_.size() <= kOnStack) {
      std::array<std::shared_ptr<Entry>, kOnStack> snapshot;
      std::copy(handlers_.begin(), handlers_.end(), snapshot.begin());
      run(snapshot, handlers_.size());
    } else {
      const auto snapshot = handlers_;
      run(snapshot, snapshot.size());
    }
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> handlers_;
  Token lastToken_ = 0;
};

}  // namespace engine
