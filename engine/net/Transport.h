#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "engine/net/HttpTypes.h"
#include "engine/net/MainThreadQueue.h"

namespace engine::net_detail {

// How a NetModule's requests travel: curl's multi interface on the desktop, the browser's fetch in the page.
// Transfers are known by the id their request gives them; everything runs on the main thread.
class Transport {
 public:
  using Finished = std::function<void(const void* id, HttpResponseData response)>;
  virtual ~Transport() = default;

  // The answer when the transfer cannot start (refused, or the transport failed); nullopt once it runs.
  virtual std::optional<HttpResponseData> Start(const void* id, const HttpRequestSpec& spec) = 0;
  // Moves every transfer as far as it goes without waiting and reports those that ended.
  virtual void Poll(const Finished& finished) = 0;
  // Forgets a transfer, ending it when it still runs.
  virtual void Remove(const void* id) = 0;
  // Sleeps until a transfer has something to do or `max` passed (headless loops between frames).
  virtual void Wait(std::chrono::milliseconds max) = 0;
};

// The build's transport; `queue` is woken when a worker posts to it during a Wait.
std::unique_ptr<Transport> MakeTransport(MainThreadQueue& queue);

}  // namespace engine::net_detail
