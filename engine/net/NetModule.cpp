/*
 * Carries web requests from start to completion on the main thread. Start hands a request to the
 * transport and keeps a shared reference in running_. A finished transfer, an abort and the
 * destructor all end it through Finish.
 */
#include "engine/net/NetModule.h"

#include "engine/core/Engine.h"
#include "engine/net/Transport.h"
#include "engine/net/WebRequest.h"

namespace engine {

// queue_ is declared before transport_, so it exists when the transport gets a reference to it.
NetModule::NetModule() : transport_(net_detail::MakeTransport(*queue_)) {}

NetModule::~NetModule() {
  queue_->SetWaker({});  // workers may still post into the queue after the module is gone
  while (!running_.empty())
    Finish(running_.size() - 1,
           net_detail::FailedResponse(WebResult::ConnectionError, net_detail::kAbortedText));
}

NetModule& NetModule::Ensure(Engine& engine) {
  if (auto* module = engine.GetModule<NetModule>()) return *module;
  return engine.AddModule<NetModule>();
}

void NetModule::Start(std::shared_ptr<WebRequest> request) {
  // A refused request completes at once and never enters running_.
  if (auto refused = transport_->Start(request.get(), request->spec_)) {
    request->Complete(std::move(*refused));
    return;
  }
  request->module_ = this;
  running_.push_back(std::move(request));
}

void NetModule::BeginFrame() {
  queue_->Drain();
  if (running_.empty()) return;
  transport_->Poll([this](const void* id, HttpResponseData response) {
    // Searched anew for each answer, since Finish erases an entry and shifts the indices after it.
    for (std::size_t i = 0; i < running_.size(); ++i)
      if (running_[i].get() == id) {
        Finish(i, std::move(response));
        return;
      }
  });
}

void NetModule::Abort(WebRequest& request) {
  for (std::size_t i = 0; i < running_.size(); ++i)
    if (running_[i].get() == &request) {
      Finish(i, net_detail::FailedResponse(WebResult::ConnectionError, net_detail::kAbortedText));
      return;
    }
}

void NetModule::Finish(std::size_t index, HttpResponseData response) {
  // This reference keeps the request alive after its entry is erased, until Complete has run.
  std::shared_ptr<WebRequest> done = std::move(running_[index]);
  running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(index));
  transport_->Remove(done.get());
  done->Complete(std::move(response));
}

void NetModule::WaitForActivity(std::chrono::milliseconds max) {
  transport_->Wait(max);
}

}  // namespace engine
