#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/ad/AdInfo.h"

namespace VexoGames::ad {

// An ordered list of callables; invoking it calls each in the order added.
template <class... Args>
class TTListener {
 public:
  using Fn = std::function<void(Args...)>;

  TTListener() = default;
  TTListener(Fn fn) { Add(std::move(fn)); }

  TTListener& Add(Fn fn) {
    if (fn) callables_.push_back(std::move(fn));
    return *this;
  }
  TTListener& operator+=(Fn fn) { return Add(std::move(fn)); }
  bool empty() const { return callables_.empty(); }
  explicit operator bool() const { return !empty(); }

  void operator()(Args... args) const {
    const auto snapshot = callables_;  // a callable may add to the list it is called from
    for (const auto& fn : snapshot) fn(args...);
  }

 private:
  std::vector<Fn> callables_;
};

using TTListenerParams1 = TTListener<const std::string& /*codeID*/>;
using TTListenerParams2 = TTListener<const std::string& /*codeID*/, const std::string& /*message*/>;
using TTListenerParams3 = TTListener<const std::string& /*codeID*/, const std::optional<AdInfo>& /*_ad*/>;

// The caller's view of one show request. Adapters report the outcome through its operations, which log and
// then call the slot. Adapters should call it on the main thread; a call from any other thread (a network
// SDK's own thread) is posted to the main thread through the dispatcher and runs there, so no slot ever runs
// off the main thread. Hence listeners are shared: the posted call keeps its listener alive.
class AdShowListener : public std::enable_shared_from_this<AdShowListener> {
 public:
  TTListenerParams1 onAdClickedListener;
  TTListenerParams1 onAdShowListener;
  TTListenerParams1 onDissmissListener;
  TTListenerParams2 onErrorListener;
  TTListenerParams1 onCompleteListener;
  TTListenerParams3 onCloseListener;

  void onAdClicked(const std::string& codeID);
  void onAdShow(const std::string& codeID);
  void onDissmiss(const std::string& codeID);
  void onError(const std::string& codeID, const std::string& message);
  void onComplete(const std::string& codeID);
  void onClose(const std::string& codeID, const std::optional<AdInfo>& _adInfo);
};

// The caller's view of one load request; same threading as AdShowListener.
class AdLoadListener : public std::enable_shared_from_this<AdLoadListener> {
 public:
  TTListenerParams1 onSuccessListener;
  TTListenerParams2 onErrorListener;

  void onSuccess(const std::string& codeID);
  void onError(const std::string& codeID, const std::string& message);
};

using AdShowListenerPtr = std::shared_ptr<AdShowListener>;
using AdLoadListenerPtr = std::shared_ptr<AdLoadListener>;

}  // namespace VexoGames::ad
