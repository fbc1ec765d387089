#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace VexoGames::Net {

// A plain client for the report server: framed posts on the worker pool, fire and forget.
class HttpReport {
 public:
  virtual ~HttpReport() = default;

  std::string severUrl;
  int timeOut = 5000;  // milliseconds

  // The framing of report bodies: a payload with n + 4 < 32768 bytes goes out followed by four zero bytes;
  // a longer one as two zero bytes, n + 8 as a big-endian 32-bit number, the payload and two zero bytes.
  static std::vector<std::uint8_t> FrameReport(std::span<const std::uint8_t> payload);

  // Frames the payload and posts it from a worker thread; returns at once and ignores the answer.
  static void HttpPost(const std::string& url, std::span<const std::uint8_t> payload, int timeOut);
};

// Single events and logins for the report server, through the engine's web request. No answer is awaited.
class EventReport : public HttpReport {
 public:
  static EventReport& GetInstance();

  void Init(std::string severUrl);
  void SendEvent(const std::string& condition);
  void Login(const std::string& condition);

 private:
  void Post(const std::string& path, const std::string& condition);
};

}  // namespace VexoGames::Net
