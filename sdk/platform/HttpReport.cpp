/*
 * Sends reports by two routes. Raw payloads are framed and posted through an HTTPRequest on a
 * worker thread, while EventReport posts its condition texts unframed through the engine's web
 * request, to a path added to its server address. Neither route hands an answer back to the
 * caller.
 */
#include "sdk/platform/HttpReport.h"

#include <exception>
#include <memory>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "sdk/platform/ByteBuffer.h"
#include "sdk/platform/Deployment.h"
#include "sdk/platform/HTTPRequest.h"

namespace VexoGames::Net {

std::vector<std::uint8_t> HttpReport::FrameReport(std::span<const std::uint8_t> payload) {
  const std::size_t n = payload.size();
  // The limit counts the four added bytes: 32763 payload bytes make 32767 and stay short, 32764
  // make 32768 and take the long form.
  const bool shortForm = n + 4 < 32768;
  const std::size_t size = shortForm ? n + 4 : n + 8;
  ByteBuffer buffer(size);
  if (!shortForm) {
    buffer.PutShort(0);
    // The length covers the whole body, itself and the zeros included: 40000 payload bytes write
    // 40008, as 00 00 9C 48.
    const auto length = static_cast<std::uint32_t>(size);
    const std::uint8_t be[4] = {static_cast<std::uint8_t>(length >> 24),
                                static_cast<std::uint8_t>(length >> 16),
                                static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    buffer.Put(be);
  }
  buffer.Put(payload);
  // Read back into a zeroed array of the body's size: the unwritten tail stays zero.
  buffer.Flip();
  std::vector<std::uint8_t> body(size, 0);
  buffer.Get(body);
  return body;
}

void HttpReport::HttpPost(const std::string& url, std::span<const std::uint8_t> payload, int timeOut) {
  engine::Guard({engine::LogType::Log, ""}, [&] {
    auto request = std::make_shared<HTTPRequest>(url, "POST", timeOut, [](const HTTPResponse&) {});
    // Framing copies the payload on the calling thread, so the caller's span need not outlive this
    // call.
    request->SetPostBytes(FrameReport(payload));
    HTTPRequest::StartOnWorker(std::move(request));
  });
}

EventReport& EventReport::GetInstance() {
  // The deployment is read once, on the first call; a later change there does not reach this
  // instance.
  static EventReport instance = [] {
    EventReport report;
    report.severUrl = Deployment::Get().reportServerUrl;
    return report;
  }();
  return instance;
}

void EventReport::Init(std::string url) {
  severUrl = std::move(url);
}

void EventReport::SendEvent(const std::string& condition) {
  Post("report/event", condition);
}

void EventReport::Login(const std::string& condition) {
  Post("report/login", condition);
}

void EventReport::Post(const std::string& path, const std::string& condition) {
  // No slash is added between the two, so severUrl has to end in its own.
  auto request = engine::WebRequest::Post(severUrl + path, condition);
  request->SetTimeout(timeOut);  // the web request counts this in seconds
  request->Send();               // the net module keeps the request until it ends; nobody waits
}

}  // namespace VexoGames::Net
