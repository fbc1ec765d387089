// ballmerge-devserver: a report server on 127.0.0.1 for developing against the SDK.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/JsonParse.h"
#include "tools/devserver/DevServer.h"

namespace {

// Turns the command line into devserver::Options, starts a DevServer with them and keeps the
// process alive until SIGINT or SIGTERM. Parse does no printing and never exits; it hands back
// options, an error text or a help request, and main turns these into output and an exit status: 0
// after help or a normal stop, 1 when the server does not start, 2 for a bad command line. The
// usage text is also data for Parse, which looks up flags in it.
const char* kUsage =
    "usage: ballmerge-devserver [--port N] [--log FILE] [--config FILE] [--keys FILE]\n"
    "                           [--interval S] [--pool-size N] [--login-retry-count N] [--no-key-table]\n"
    "                           [--fail-rate P] [--drop-rate P] [--garbage-rate P] [--stall S]\n"
    "                           [--stall-rate P] [--seed S] [--web-root DIR] [--help]\n"
    "\n"
    "Serves on 127.0.0.1 (port 8080 by default, 0 for any free port):\n"
    "  GET  /                     the dashboard: every request live, counts, a plot, the fault controls\n"
    "  GET  /config?...           the game configuration (--config FILE, else one that switches every\n"
    "                             tracker and the error reporter on)\n"
    "  POST /report/login         login answer: --interval, --pool-size, --login-retry-count and the\n"
    "                             event key table of --keys FILE (a JSON array of {id, name, off})\n"
    "  POST /report/batch/event   event batches, answered with the key table\n"
    "  POST /report/event         single events\n"
    "  GET  /ocean/track/event/   tracking reports\n"
    "  POST /MusicError           framed error reports\n"
    "  GET  /play/                the game's page from --web-root DIR (scripts/web builds it), gzip\n"
    "                             where a .gz copy lies beside a file\n"
    "Paths may begin with two slashes. Every request is written as one JSON line to --log FILE.\n"
    "Faults on purpose: --fail-rate P answers status 500, --drop-rate P closes the connection,\n"
    "--garbage-rate P answers status 200 with the first half of the body (no valid JSON), --stall S waits\n"
    "S seconds before an answer: every one, or the share --stall-rate P of them.\n";

// Gives nullopt only when the file cannot be opened; an empty file gives an empty string, which
// callers must not take for a failure.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// With help set, both other members stay empty, so help has to be tested before a missing options
// value is treated as an error.
struct Parsed {
  std::optional<devserver::Options> options;
  std::string error;
  bool help = false;
};

Parsed Parse(const std::vector<std::string>& args) {
  Parsed out;
  devserver::Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") {
      out.help = true;
      return out;
    }
    // Handled before the lookup below because it takes no value: in the usage text "]" follows it,
    // not a space.
    if (flag == "--no-key-table") {
      o.login.withKeyTable = false;
      continue;
    }
    // A flag that takes a value is known only if the usage text holds it as "[--flag ". The
    // trailing space keeps "--stall" apart from "--stall-rate". A new flag needs its entry there
    // as well as a branch below, or it is refused as unknown.
    if (std::string(kUsage).find("[" + flag + " ") == std::string::npos) {
      out.error = "unknown flag " + flag;
      return out;
    }
    if (i + 1 >= args.size()) {
      out.error = flag + " needs a value";
      return out;
    }
    const std::string& value = args[++i];
    // Reads the whole value as a number within inclusive bounds: "80x" stops at the x and gives
    // nullopt, as does an empty value.
    const auto number = [&](double lo, double hi) -> std::optional<double> {
      char* end = nullptr;
      const double v = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0' || v < lo || v > hi) return std::nullopt;
      return v;
    };
    std::optional<double> v;
    // A name match with a bad number fails here, matches no later name and ends in the final else.
    // Only the port insists on a whole number: "80.5" is refused, while "--interval 1.9" is cut to
    // 1.
    if (flag == "--port" && (v = number(0, 65535)) && *v == static_cast<int>(*v)) {
      o.port = static_cast<int>(*v);
    } else if (flag == "--log") {
      o.logPath = value;
    } else if (flag == "--web-root") {
      o.webRoot = value;
    } else if (flag == "--config") {
      o.configDocument = ReadFile(value);
      if (!o.configDocument) return {std::nullopt, "--config: cannot read " + value};
    } else if (flag == "--keys") {
      const auto text = ReadFile(value);
      // An unreadable file becomes a null value, so it fails the array test with the same message
      // as text that is not an array.
      auto keys = text ? engine::ParseJsonOrDiscarded(*text) : nlohmann::json();
      if (!keys.is_array()) return {std::nullopt, "--keys: " + value + " is no JSON array of event keys"};
      o.login.keys = std::move(keys);
    } else if (flag == "--interval" && (v = number(1, 86400))) {
      o.login.intervalTime = static_cast<int>(*v);
    } else if (flag == "--pool-size" && (v = number(1, 1e6))) {
      o.login.poolSize = static_cast<int>(*v);
    } else if (flag == "--login-retry-count" && (v = number(0, 1e6))) {
      o.login.loginRetryCount = static_cast<int>(*v);
    } else if (flag == "--fail-rate" && (v = number(0, 1))) {
      o.faults.failRate = *v;
    } else if (flag == "--drop-rate" && (v = number(0, 1))) {
      o.faults.dropRate = *v;
    } else if (flag == "--garbage-rate" && (v = number(0, 1))) {
      o.faults.garbageRate = *v;
    } else if (flag == "--stall-rate" && (v = number(0, 1))) {
      o.faults.stallRate = *v;
    } else if (flag == "--stall" && (v = number(0, 3600))) {
      o.faults.stallSeconds = *v;
    } else if (flag == "--seed" && (v = number(0, 1e18))) {
      o.seed = static_cast<std::uint64_t>(*v);
    } else {
      return {std::nullopt, flag + ": bad value " + value};
    }
  }
  // Filled only once every argument has passed, so main can take empty options as failure.
  out.options = std::move(o);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Parsed parsed = Parse({argv + 1, argv + argc});
  if (parsed.help) {
    std::cout << kUsage;
    return 0;
  }
  if (!parsed.options) {
    std::cerr << "ballmerge-devserver: " << parsed.error << "\n" << kUsage;
    return 2;
  }

  // Wait for Ctrl-C or a termination request on this thread, while the server answers on its own.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before the server exists: new threads inherit this mask. A thread with these signals
  // unblocked could receive one and end the process by default action, bypassing sigwait and Stop.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // Copied now because the options are moved into the server on the next line.
  const std::filesystem::path webRoot = parsed.options->webRoot;
  devserver::DevServer server(std::move(*parsed.options));
  std::string error;
  if (!server.Start(&error)) {
    std::cerr << "ballmerge-devserver: " << error << "\n";
    return 1;
  }
  // Asked for after Start, since with port 0 the real port is known only once the socket is bound.
  const std::string url = server.url();
  std::cout << "ballmerge-devserver: serving on " << url << "\n"
            << "  dashboard      " << url << "  (open it in a browser)\n"
            << "  report base    " << url << "\n"
            << "  error reports  " << url << "MusicError\n"
            << "  tracking       " << url << "ocean\n"
            << "  configuration  " << url << "config?version={0}&time={1}\n";
  if (!webRoot.empty()) std::cout << "  the game       " << url << "play/\n";
  // Into a pipe or file the text could otherwise sit in the buffer for as long as sigwait blocks.
  std::cout << std::flush;
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
