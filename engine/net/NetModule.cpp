#include "engine/net/NetModule.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/CurlTransfer.h"
#include "engine/net/WebRequest.h"

namespace engine {

NetModule::NetModule() {
  net_detail::EnsureCurlInitialised();
  multi_ = curl_multi_init();
  if (!multi_) Debug::LogError("NetModule: cannot create the transfer set; web requests will fail");
  // curl_multi_wakeup may be called from any thread.
  if (multi_) queue_->SetWaker([multi = multi_] { curl_multi_wakeup(multi); });
}

NetModule::~NetModule() {
  queue_->SetWaker({});  // workers may still post into the queue after the module is gone
  while (!running_.empty())
    Finish(running_.size() - 1,
           net_detail::FailedResponse(WebResult::ConnectionError, net_detail::kAbortedText));
  if (multi_) curl_multi_cleanup(multi_);
}

NetModule& NetModule::Ensure(Engine& engine) {
  if (auto* module = engine.GetModule<NetModule>()) return *module;
  return engine.AddModule<NetModule>();
}

void NetModule::Start(std::shared_ptr<WebRequest> request) {
  auto transfer = std::make_unique<net_detail::CurlTransfer>(request->spec_);
  if (transfer->refused()) {
    request->Complete(*transfer->refused());
    return;
  }
  if (!multi_ || curl_multi_add_handle(multi_, transfer->handle()) != CURLM_OK) {
    request->Complete(net_detail::FailedResponse(WebResult::ConnectionError, "Cannot start the request"));
    return;
  }
  request->module_ = this;
  running_.push_back({std::move(request), std::move(transfer)});
}

void NetModule::BeginFrame() {
  queue_->Drain();
  if (running_.empty()) return;
  int active = 0;
  curl_multi_perform(multi_, &active);  // never waits: moves each transfer only as far as its sockets allow
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const CURLcode code = message->data.result;
    for (std::size_t i = 0; i < running_.size(); ++i) {
      if (running_[i].transfer->handle() != message->easy_handle) continue;
      if (auto response = running_[i].transfer->Finish(code)) {
        Finish(i, std::move(*response));
      } else {
        // A redirect that is followed: the same handle, started again on its next hop.
        curl_multi_remove_handle(multi_, message->easy_handle);
        if (curl_multi_add_handle(multi_, message->easy_handle) != CURLM_OK)
          Finish(i, net_detail::FailedResponse(WebResult::ConnectionError, "Cannot follow the redirect"));
      }
      break;
    }
  }
}

void NetModule::Abort(WebRequest& request) {
  for (std::size_t i = 0; i < running_.size(); ++i)
    if (running_[i].request.get() == &request) {
      Finish(i, net_detail::FailedResponse(WebResult::ConnectionError, net_detail::kAbortedText));
      return;
    }
}

void NetModule::Finish(std::size_t index, HttpResponseData response) {
  Transfer done = std::move(running_[index]);
  running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(index));
  curl_multi_remove_handle(multi_, done.transfer->handle());
  done.request->Complete(std::move(response));
}

void NetModule::WaitForActivity(std::chrono::milliseconds max) {
  if (multi_) curl_multi_poll(multi_, nullptr, 0, static_cast<int>(max.count()), nullptr);
}

}  // namespace engine
