/*
 * Delivers adapter reports to the host's slots, on the main thread. Each operation first asks
 * PostedToMainThread; if that answers true, the operation stops, because the same call has been
 * queued or dropped. On the main thread it logs and then calls its slot, if the slot holds
 * anything. A queued call enters the same operation again, this time on the main thread, so it is
 * logged once.
 */
#include "sdk/ad/AdListeners.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "sdk/config/core/MainThreadDispatcher.h"

namespace VexoGames::ad {
namespace {

// Off the main thread, posts `call` (which repeats the operation) to the dispatcher and answers true; the
// caller then returns without touching anything. A listener that is not shared cannot travel and is dropped.
template <class Listener, class Call>
bool PostedToMainThread(Listener& listener, const char* operation, Call call) {
  // False tells the caller to carry on itself. This also ends the repetition: the posted call runs
  // on the main thread and gets false here.
  if (engine::Debug::IsMainThread()) return false;
  // The lock gives null when no shared_ptr owns the listener. Without an owner nothing could keep
  // it alive until the dispatcher runs the call.
  auto self = listener.weak_from_this().lock();
  if (!self) {
    engine::Debug::LogError(
        fmt::format("{0} called off the main thread on an unshared listener; dropped", operation));
    return true;
  }
  // The closure owns the listener until the call has run, even if the adapter lets go of it
  // meanwhile.
  Thread::MainThreadDispatcher::Enqueue([self = std::move(self), call = std::move(call)] { call(*self); });
  return true;
}

}  // namespace

void AdShowListener::onAdClicked(const std::string& codeID) {
  if (PostedToMainThread(*this, "onAdClicked", [codeID](AdShowListener& l) { l.onAdClicked(codeID); }))
    return;
  engine::Debug::Log(fmt::format("AdShowListener onAdClicked {0} codeID:{1}", "onAdClicked", codeID));
  if (onAdClickedListener) onAdClickedListener(codeID);
}

void AdShowListener::onAdShow(const std::string& codeID) {
  if (PostedToMainThread(*this, "onAdShow", [codeID](AdShowListener& l) { l.onAdShow(codeID); })) return;
  engine::Debug::Log(fmt::format("AdShowListener onAdShow {0} codeID:{1}", "onAdShow", codeID));
  if (onAdShowListener) onAdShowListener(codeID);
}

void AdShowListener::onDissmiss(const std::string& codeID) {
  if (PostedToMainThread(*this, "onDissmiss", [codeID](AdShowListener& l) { l.onDissmiss(codeID); })) return;
  engine::Debug::Log(fmt::format("AdShowListener onDissmiss {0} codeID:{1}", "onDissmiss", codeID));
  if (onDissmissListener) onDissmissListener(codeID);
}

void AdShowListener::onError(const std::string& codeID, const std::string& message) {
  // Both strings are captured by value, since the caller's references may be gone when the posted
  // call runs.
  if (PostedToMainThread(*this, "onError",
                         [codeID, message](AdShowListener& l) { l.onError(codeID, message); }))
    return;
  engine::Debug::Log(
      fmt::format("AdShowListener onError {0} codeID:{1}, message:{2}", "onError", codeID, message));
  if (onErrorListener) onErrorListener(codeID, message);
}

void AdShowListener::onComplete(const std::string& codeID) {
  if (PostedToMainThread(*this, "onComplete", [codeID](AdShowListener& l) { l.onComplete(codeID); })) return;
  engine::Debug::Log(fmt::format("AdShowListener onComplete {0} codeID:{1}", "onComplete", codeID));
  if (onCompleteListener) onCompleteListener(codeID);
}

void AdShowListener::onClose(const std::string& codeID, const std::optional<AdInfo>& _adInfo) {
  if (PostedToMainThread(*this, "onClose",
                         [codeID, _adInfo](AdShowListener& l) { l.onClose(codeID, _adInfo); }))
    return;
  engine::Debug::Log(fmt::format("AdShowListener onClose {0} codeID:{1}", "onClose", codeID));
  // A close without ad information is still a close: this line is skipped and the slot receives
  // the empty optional.
  if (_adInfo)
    engine::Debug::Log(fmt::format("price +++{0}ad_source_id +++{1}", _adInfo->price, _adInfo->ad_source_id));
  if (onCloseListener) onCloseListener(codeID, _adInfo);
}

void AdLoadListener::onSuccess(const std::string& codeID) {
  if (PostedToMainThread(*this, "onSuccess", [codeID](AdLoadListener& l) { l.onSuccess(codeID); })) return;
  engine::Debug::Log(fmt::format("AdLoadListener {0} codeID:{1}", "onSuccess", codeID));
  if (onSuccessListener) onSuccessListener(codeID);
}

void AdLoadListener::onError(const std::string& codeID, const std::string& message) {
  if (PostedToMainThread(*this, "onError",
                         [codeID, message](AdLoadListener& l) { l.onError(codeID, message); }))
    return;
  engine::Debug::Log(fmt::format("AdLoadListener {0} codeID:{1}, message:{2}", "onError", codeID, message));
  if (onErrorListener) onErrorListener(codeID, message);
}

}  // namespace VexoGames::ad
