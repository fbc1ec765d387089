#include <vector>

#include "engine/net/FetchTransfer.h"
#include "engine/net/Transport.h"

namespace engine::net_detail {
namespace {

// The browser's fetch: answers arrive between frames and wait here for the next Poll, so a routine resumes at
// the start of a frame as it does on the desktop.
class FetchTransport final : public Transport {
 public:
  std::optional<HttpResponseData> Start(const void* id, const HttpRequestSpec& spec) override {
    HttpResponseData refused;
    auto transfer = FetchTransfer::Start(
        spec,
        [this, id](HttpResponseData response) {
          arrived_.push_back({id, std::move(response)});
        },
        refused);
    if (!transfer) return refused;
    running_.push_back({id, std::move(transfer)});
    return std::nullopt;
  }

  void Poll(const Finished& finished) override {
    std::vector<Arrived> arrived = std::move(arrived_);
    arrived_.clear();
    for (auto& a : arrived) finished(a.id, std::move(a.response));
  }

  void Remove(const void* id) override {
    for (std::size_t i = 0; i < running_.size(); ++i)
      if (running_[i].id == id) {
        running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    std::erase_if(arrived_, [id](const Arrived& a) { return a.id == id; });
  }

  // The page never sleeps: the browser runs the answers' callbacks between frames.
  void Wait(std::chrono::milliseconds) override {}

 private:
  struct Running {
    const void* id;
    std::unique_ptr<FetchTransfer> transfer;
  };
  struct Arrived {
    const void* id;
    HttpResponseData response;
  };
  std::vector<Running> running_;
  std::vector<Arrived> arrived_;
};

}  // namespace

std::unique_ptr<Transport> MakeTransport(MainThreadQueue&) {
  return std::make_unique<FetchTransport>();
}

}  // namespace engine::net_detail
