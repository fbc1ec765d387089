#include <map>
#include <memory>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/net/FetchTransfer.h"
#include "engine/net/HttpClient.h"

namespace engine {
namespace {

// The page's background requests by number: what a worker would run is a fetch whose answer runs on the
// main thread.
std::map<int, std::unique_ptr<net_detail::FetchTransfer>>& running() {
  static std::map<int, std::unique_ptr<net_detail::FetchTransfer>> transfers;
  return transfers;
}

void deliver(const std::function<void(HttpClient::Response)>& done, HttpClient::Response response) {
  // As a worker's job would be logged.
  Guard([&] { done(std::move(response)); });
}

}  // namespace

HttpClient::Response HttpClient::Send(const Request&, std::stop_token) {
  Debug::LogError("HttpClient: the browser has no blocking requests; use SendInBackground");
  return net_detail::FailedResponse(WebResult::ConnectionError, "Blocking requests are not available");
}

bool HttpClient::SendInBackground(Request request, std::function<void(Response)> done) {
  static int next = 0;
  const int id = ++next;
  HttpResponseData refused;
  auto transfer = net_detail::FetchTransfer::Start(
      std::move(request),
      [id, done](Response response) {
        // The transfer has finished with its fetch, so it may go while its callback runs.
        auto finished = running().extract(id);
        deliver(done, std::move(response));
      },
      refused);
  if (!transfer) {
    deliver(done, std::move(refused));
    return true;
  }
  running().emplace(id, std::move(transfer));
  return true;
}

}  // namespace engine
