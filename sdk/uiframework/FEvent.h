#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "sdk/uiframework/Action.h"
#include "sdk/uiframework/IRelease.h"

namespace vexo::uiframework {

// The subscription side of a typed event with up to four arguments. The handler list lives in a shared
// block, so a release handle that outlives its event finds nothing to remove instead of a dangling event.
// Main thread only.
template <class... Args>
class FEventRegisterBase {
  static_assert(sizeof...(Args) <= 4, "events carry at most four arguments");

 public:
  using Handler = Action<Args...>;

  FEventRegisterBase() = default;
  FEventRegisterBase(const FEventRegisterBase&) = delete;
  FEventRegisterBase& operator=(const FEventRegisterBase&) = delete;

  // Undoes one subscription: every occurrence of its handler leaves the event, also ones added elsewhere.
  class HandlerRemover : public IRelease {
   public:
    HandlerRemover(std::weak_ptr<std::vector<Handler>> source, Handler value)
        : _soruce(std::move(source)), _value(std::move(value)) {}
    void Release() override {
      if (auto list = _soruce.lock()) std::erase(*list, _value);
    }

   private:
    std::weak_ptr<std::vector<Handler>> _soruce;
    Handler _value;
  };

  std::size_t HandlerCount() const { return _delegate->size(); }

 protected:
  void _AddEventHandler(Handler d) {
    if (d) _delegate->push_back(std::move(d));
  }
  void _RemoveEventHandler(const Handler& d) { std::erase(*_delegate, d); }
  IReleasePtr _Subscribe(Handler cb) {
    _AddEventHandler(cb);
    return std::make_shared<HandlerRemover>(_delegate, std::move(cb));
  }

  // Works on a copy of the list: handlers added or removed during the broadcast count from the next one,
  // and the event may even die inside a handler. A handler that throws ends the broadcast.
  void _BroadCastEvent(Args... args) const {
    if (_delegate->empty()) return;
    const std::vector<Handler> snapshot = *_delegate;
    for (const Handler& handler : snapshot) handler(args...);
  }

 private:
  std::shared_ptr<std::vector<Handler>> _delegate = std::make_shared<std::vector<Handler>>();
};

template <class... Args>
class FEventRegister : public FEventRegisterBase<Args...> {
  using Base = FEventRegisterBase<Args...>;

 public:
  using typename Base::Handler;

  // The same handler may be added several times; it then runs as often.
  void AddEventHandler(Handler cb) { this->_AddEventHandler(std::move(cb)); }
  void RemoveEventHandler(const Handler& cb) { this->_RemoveEventHandler(cb); }
  IReleasePtr Subscribe(Handler cb) { return this->_Subscribe(std::move(cb)); }
};

// An event its owner can raise: the handlers run in the order they were added.
template <class... Args>
class FEvent : public FEventRegister<Args...> {
 public:
  void BroadCastEvent(Args... args) const { this->_BroadCastEvent(std::move(args)...); }
};

}  // namespace vexo::uiframework
