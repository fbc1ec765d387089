#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The flags of the SDK host mode. Every URL left absent keeps the deployment's default
// (assets/Configs/Deployment.json).
struct HostOptions {
  bool sdkHost = false;                     // run the host's start-up: consent, configuration, ads
  std::optional<std::string> configUrl;     // template: {0} the app version, {1} the time in milliseconds
  std::optional<std::string> reportUrl;     // the report server's base, ending with "/"
  std::optional<std::string> errorUrl;      // where error reports are posted
  std::optional<std::string> trackingUrl;   // the tracking server's base
  std::optional<double> logTestErrorEvery;  // seconds of game time between two test error lines
};

struct HostFlagResult {
  bool handled = false;  // the flag is one of the host's
  std::string error;     // one line naming the flag, when its value is bad
};

// Parses args[i] when it is a host flag, taking its value (i moves past it).
HostFlagResult ParseHostFlag(const std::vector<std::string>& args, std::size_t& i, HostOptions& host);
std::string HostUsage();

// An http or https address with a host and no whitespace or control characters.
bool IsHttpUrl(const std::string& url);

// The configuration URL template of a report server base: its "/config" with the version and the time.
std::string ConfigUrlTemplateFor(const std::string& reportBase);

}  // namespace app
