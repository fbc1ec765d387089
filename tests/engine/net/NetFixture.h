#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "engine/net/HttpTypes.h"
#include "engine/net/NetModule.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackServer.h"

namespace engine {
inline void PrintTo(WebResult result, std::ostream* out) {
  *out << ToString(result);
}
}  // namespace engine

namespace net_tests {

// The loopback server every net test talks to, with one route per way an answer can go (or fail to go).
struct NetTestServer {
  static constexpr std::size_t kBigBytes = 4096;  // over the 1000-byte cap the tests set

  testing_support::LoopbackServer server;
  std::atomic<int> stallsArrived{0};

  NetTestServer() {
    auto& r = server.routes();
    r.Get("/ok",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    r.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    r.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      ++stallsArrived;
      stallsArrived.notify_all();
      server.Stall();
      res.set_content("late", "text/plain");
    });
    r.Get("/drop", [this](const httplib::Request& req, httplib::Response&) { server.DropConnection(req); });
    // Declares 900 bytes (under the cap), sends 300 and closes the connection.
    r.Get("/drop-mid", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(900, "text/plain", [](std::size_t, std::size_t, httplib::DataSink& sink) {
        sink.write(std::string(300, 'x').data(), 300);
        return false;
      });
    });
    r.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kBigBytes, 'b'), "text/plain");
    });
    // Chunked: no length up front, so only counting the bytes can catch it.
    r.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= kBigBytes) {
          sink.done();
          return true;
        }
        sink.write(std::string(512, 'c').data(), 512);
        return true;
      });
    });
    r.Get("/redirect-ok", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    r.Get("/redirect-file",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    // Answers what arrived: method|content type|X-Test header|body.
    r.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" +
                          req.get_header_value("X-Test") + "|" + req.body,
                      "text/plain");
    });
    server.Start();
  }

  std::string url(std::string_view path) const { return server.url(path); }

  // Blocks until the server has received `count` stalled requests in all.
  void WaitForStalls(int count) {
    for (int seen = stallsArrived.load(); seen < count; seen = stallsArrived.load()) stallsArrived.wait(seen);
  }
};

// The server is a base listed first, so it outlives the engine and the connections it keeps alive.
struct ServerFirst {
  NetTestServer net;
};

class NetFixture : public ServerFirst, public testing_support::EngineFixture {
 protected:
  // Steps frames until `done` holds (or a frame limit); between frames the thread sleeps on the sockets,
  // as a headless loop would. Returns the frames stepped.
  int StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    int frames = 0;
    while (!done() && frames < maxFrames) {
      engine().Step(1.0 / 60.0);
      ++frames;
      if (auto* module = engine().GetModule<engine::NetModule>())
        module->WaitForActivity(std::chrono::milliseconds(5));
    }
    return frames;
  }
};

}  // namespace net_tests
