/*
 * Runs many HTTP transfers at once on the main thread through one curl multi handle. Start puts a
 * transfer's easy handle into the set, Poll steps the set and hands each ended transfer's answer
 * to the caller, and Remove detaches the handle and frees the transfer. An ended transfer stays in
 * running_ until Remove is called with its id. A post to the main-thread queue wakes Wait.
 */
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/CurlTransfer.h"
#include "engine/net/Transport.h"

namespace engine::net_detail {
namespace {

// curl's multi interface, stepped without waiting at the start of each frame.
class CurlTransport final : public Transport {
 public:
  explicit CurlTransport(MainThreadQueue& queue) {
    EnsureCurlInitialised();
    multi_ = curl_multi_init();
    // Without a set, Start answers each accepted request with a ConnectionError and running_ stays
    // empty, so Poll returns early.
    if (!multi_) Debug::LogError("NetModule: cannot create the transfer set; web requests will fail");
    // curl_multi_wakeup may be called from any thread.
    if (multi_) queue.SetWaker([multi = multi_] { curl_multi_wakeup(multi); });
  }
  ~CurlTransport() override {
    // Easy handles leave the set before running_.clear() destroys their transfers and before the
    // set itself is cleaned up.
    for (auto& t : running_) curl_multi_remove_handle(multi_, t.transfer->handle());
    running_.clear();
    if (multi_) curl_multi_cleanup(multi_);
  }

  std::optional<HttpResponseData> Start(const void* id, const HttpRequestSpec& spec) override {
    auto transfer = std::make_unique<CurlTransfer>(spec);
    if (transfer->refused()) return *transfer->refused();
    if (!multi_ || curl_multi_add_handle(multi_, transfer->handle()) != CURLM_OK)
      return FailedResponse(WebResult::ConnectionError, "Cannot start the request");
    running_.push_back({id, std::move(transfer)});
    return std::nullopt;
  }

  void Poll(const Finished& finished) override {
    if (running_.empty()) return;
    int active = 0;
    curl_multi_perform(multi_, &active);  // never waits: moves each transfer only as far as its sockets allow
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      const CURLcode code = message->data.result;
      for (auto& t : running_) {
        if (t.transfer->handle() != message->easy_handle) continue;
        if (auto response = t.transfer->Finish(code)) {
          finished(t.id, std::move(*response));
        } else {
          // A redirect that is followed: the same handle, started again on its next hop.
          curl_multi_remove_handle(multi_, message->easy_handle);
          if (curl_multi_add_handle(multi_, message->easy_handle) != CURLM_OK)
            finished(t.id, FailedResponse(WebResult::ConnectionError, "Cannot follow the redirect"));
        }
        // Stop here: if the callback called Remove, running_ has shifted and both t and the loop's
        // iterators are dead.
        break;
      }
    }
  }

  void Remove(const void* id) override {
    for (std::size_t i = 0; i < running_.size(); ++i)
      if (running_[i].id == id) {
        curl_multi_remove_handle(multi_, running_[i].transfer->handle());
        running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  // curl_multi_poll waits the full time even with no transfers in the set, unless a wakeup or
  // socket activity ends it sooner.
  void Wait(std::chrono::milliseconds max) override {
    if (multi_) curl_multi_poll(multi_, nullptr, 0, static_cast<int>(max.count()), nullptr);
  }

 private:
  struct Running {
    const void* id;
    std::unique_ptr<CurlTransfer> transfer;
  };
  CURLM* multi_ = nullptr;
  std::vector<Running> running_;
};

}  // namespace

std::unique_ptr<Transport> MakeTransport(MainThreadQueue& queue) {
  return std::make_unique<CurlTransport>(queue);
}

}  // namespace engine::net_detail
