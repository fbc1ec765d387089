#pragma once
#include "tools/devserver/DevServer.h"

namespace testing_support {

// The development server on a free port of 127.0.0.1, for a fixture to list as its first base: it then
// outlives the engine, whose kept-alive connections close first, and stopping it does not wait for them.
// Header only, for the test binaries that link the server.
struct DevServerFirst {
  static devserver::Options AnyFreePort() {
    devserver::Options options;
    options.port = 0;
    return options;
  }
  devserver::DevServer server{AnyFreePort()};
};

}  // namespace testing_support
