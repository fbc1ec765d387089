/*
 * Performs blocking requests on the calling thread and hands background ones to the shared worker
 * pool. Get and Post fill in a request and pass it to Send, which drives one CurlTransfer on its
 * own multi handle until there is an answer, a failure or a stop. SendInBackground posts a job
 * that calls Send and gives the result to the callback on that worker.
 */
#include "engine/net/HttpClient.h"

#include <atomic>
#include <memory>

#include "engine/net/CurlTransfer.h"

namespace engine {

HttpClient::Response HttpClient::Send(const Request& request, std::stop_token stop) {
  net_detail::CurlTransfer transfer(request);
  if (transfer.refused()) return *transfer.refused();
  // A private multi handle rather than curl_easy_perform, so that a stop request can wake the wait.
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
  if (!multi || curl_multi_add_handle(multi.get(), transfer.handle()) != CURLM_OK)
    return net_detail::FailedResponse(WebResult::ConnectionError, "Cannot start the request");

  // Atomic because the stop callback runs on whichever thread requests the stop.
  std::atomic<bool> stopped{false};
  std::optional<Response> response;
  {
    // The inner scope destroys the callback before multi is cleaned up, so no late stop can wake a
    // dead handle.
    std::stop_callback onStop(stop, [&] {
      stopped = true;
      curl_multi_wakeup(multi.get());
    });
    while (!response) {
      int active = 0;
      curl_multi_perform(multi.get(), &active);
      int left = 0;
      bool redirected = false;
      while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE) {
          response = transfer.Finish(message->data.result);
          redirected = !response;
        }
      if (response) break;
      if (redirected) {
        // The same handle, started again on its next hop.
        curl_multi_remove_handle(multi.get(), transfer.handle());
        if (curl_multi_add_handle(multi.get(), transfer.handle()) != CURLM_OK)
          response = net_detail::FailedResponse(WebResult::ConnectionError, "Cannot follow the redirect");
        continue;
      }
      // Tested after the messages are read, so an answer that is already complete wins over a
      // stop.
      if (stopped) {
        response = net_detail::FailedResponse(WebResult::ConnectionError, net_detail::kAbortedText);
        break;
      }
      curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    }
  }
  curl_multi_remove_handle(multi.get(), transfer.handle());
  return std::move(*response);
}

bool HttpClient::SendInBackground(Request request, std::function<void(Response)> done) {
  // Send's default stop token is evaluated inside the job, so it is looked up on the worker, not
  // on the posting thread.
  return WorkerPool::Shared().Post(
      [request = std::move(request), done = std::move(done)] { done(Send(request)); });
}

HttpClient::Response HttpClient::Get(std::string url, std::chrono::milliseconds timeout) {
  Request request;
  request.url = std::move(url);
  request.timeout = timeout;
  return Send(request);
}

HttpClient::Response HttpClient::Post(std::string url, std::string body, std::string contentType,
                                      std::chrono::milliseconds timeout) {
  Request request;
  request.method = "POST";
  request.url = std::move(url);
  request.body = std::move(body);
  request.contentType = std::move(contentType);
  request.timeout = timeout;
  return Send(request);
}

}  // namespace engine
