#pragma once
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

// What a handler can be taken off again, by the token it was added with.
class SubscriptionSource {
 public:
  virtual ~SubscriptionSource() = default;
  virtual void Unsubscribe(std::uint64_t token) = 0;
};

// One handler on an event, taken off when the subscription is destroyed or reset. It holds its event weakly:
// a subscription that outlives the event it listens to has nothing left to remove and touches nothing.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<SubscriptionSource> source, std::uint64_t token)
      : source_(std::move(source)), token_(token) {}
  Subscription(Subscription&& other) noexcept
      : source_(std::move(other.source_)), token_(std::exchange(other.token_, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      source_ = std::move(other.source_);
      token_ = std::exchange(other.token_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (const auto source = source_.lock()) source->Unsubscribe(token_);
    source_.reset();
    token_ = 0;
  }

 private:
  std::weak_ptr<SubscriptionSource> source_;
  std::uint64_t token_ = 0;
};

}  // namespace engine
