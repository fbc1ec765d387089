#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

namespace testing_support {

// A cpp-httplib server on 127.0.0.1 with an ephemeral port, serving on its own thread, with Nagle's
// algorithm off and a high keep-alive count (a loopback answer then takes microseconds, not 40 ms).
// Register routes on routes(), then Start(). Destroying it releases stalled handlers and stops the server;
// destroy the clients first, or stopping waits for their idle keep-alive connections (up to 2 s).
class LoopbackServer {
 public:
  enum class Tls { None, SelfSigned };  // SelfSigned: https with a certificate no client trusts

  explicit LoopbackServer(Tls tls = Tls::None);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& routes() { return *server_; }
  void Start();

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" + path (https with Tls::SelfSigned).
  std::string url(std::string_view path = "/") const;

  // For handlers: holds the answer until the server stops or `max` passes, so a stall past a client's
  // time-out never holds up the end of a test.
  void Stall(std::chrono::milliseconds max = std::chrono::seconds(10));
  // For handlers: closes the request's connection before any byte of an answer.
  void DropConnection(const httplib::Request& request);

 private:
  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  std::atomic<bool> finished_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
};

}  // namespace testing_support
