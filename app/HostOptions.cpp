/*
 * Checks the SDK host mode's flags one at a time and stores the accepted values in HostOptions.
 * ParseHostFlag works on the caller's index, so one loop can offer each argument to several
 * parsers: an unknown flag comes back unhandled with the index unmoved. A bad value comes back
 * handled with an error, and its option stays as it was. URL flags go through IsHttpUrl, which
 * tests the form of the address and contacts nothing.
 */
#include "app/HostOptions.h"

#include "engine/core/CharConv.h"
#include <cmath>

#include <fmt/format.h>

#include "engine/core/TextTemplate.h"

namespace app {
namespace {

// With a start position of 0, rfind can match only at index 0, so the rest of the text is not
// searched.
bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

bool IsHttpUrl(const std::string& url) {
  std::size_t hostStart = 0;
  if (StartsWith(url, "http://"))
    hostStart = 7;
  else if (StartsWith(url, "https://"))
    hostStart = 8;
  else
    return false;
  // The unsigned type matters: as signed chars, UTF-8 bytes would be negative and count as control
  // characters.
  for (const unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
  const std::string authority = url.substr(hostStart, hostEnd - hostStart);
  // A host before any port, and a port that is a number.
  const std::size_t colon = authority.rfind(':');
  const std::string host = colon == std::string::npos ? authority : authority.substr(0, colon);
  // Addresses with user information are refused: "user@host" here, "user:pw@host" below, because
  // "pw@host" is not a number.
  if (host.empty() || host.find('@') != std::string::npos) return false;
  if (colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    int value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The whole port must be digits from 1 to 65535. "80a" stops short of the end, and a number
    // too big for int sets ec.
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value <= 0 || value > 65535)
      return false;
  }
  return true;
}

std::string ConfigUrlTemplateFor(const std::string& reportBase) {
  std::string base = reportBase;
  if (base.empty() || base.back() != '/') base += '/';
  return base + "config?version={0}&time={1}";
}

std::string HostUsage() {
  return "SDK host mode:\n"
         "  --sdk-host                 start the SDK as a host does: the consent panel, the remote game\n"
         "                             configuration and the ad manager (F1 opens the developer panel)\n"
         "  --config-url TEMPLATE      configuration URL; {0} is the app version, {1} the time in ms\n"
         "  --report-url BASE          report server base URL, ending with \"/\"\n"
         "  --error-url URL            where error reports are posted\n"
         "  --tracking-url URL         tracking server base URL\n"
         "  --log-test-error-every S   log one error line every S seconds of game time\n";
}

HostFlagResult ParseHostFlag(const std::vector<std::string>& args, std::size_t& i, HostOptions& host) {
  const std::string& flag = args[i];
  HostFlagResult result{true, {}};
  if (flag == "--sdk-host") {
    host.sdkHost = true;
    return result;
  }
  const bool takesValue = flag == "--config-url" || flag == "--report-url" || flag == "--error-url" ||
                          flag == "--tracking-url" || flag == "--log-test-error-every";
  if (!takesValue) return {false, {}};
  if (i + 1 >= args.size()) {
    result.error = fmt::format("{0} needs a value", flag);
    return result;
  }
  // The next argument is taken even if it looks like a flag. The reference in flag still names the
  // old element after i moves, so messages stay right.
  const std::string& value = args[++i];
  const auto badUrl = [&](const char* what) {
    result.error = fmt::format("{0} needs {1}, got '{2}'", flag, what, value);
    return result;
  };

  if (flag == "--config-url") {
    // The loader fills {0} and {1} as plain text; any other brace would be left in the URL.
    const std::string sample = engine::FillTemplate(value, {"1.0.0", "1700000000000"});
    // The check runs on the filled sample, since raw braces are legitimate in a template; what is
    // stored is the unfilled value.
    if (!IsHttpUrl(sample) || sample.find_first_of("{}") != std::string::npos)
      return badUrl("an http or https URL template with {0} for the version and {1} for the time");
    host.configUrl = value;
  } else if (flag == "--report-url") {
    // IsHttpUrl goes first because back() needs a non-empty string.
    if (!IsHttpUrl(value) || value.back() != '/')
      return badUrl("an http or https base URL ending with \"/\"");
    host.reportUrl = value;
  } else if (flag == "--error-url") {
    if (!IsHttpUrl(value)) return badUrl("an http or https URL");
    host.errorUrl = value;
  } else if (flag == "--tracking-url") {
    if (!IsHttpUrl(value)) return badUrl("an http or https URL");
    host.trackingUrl = value;
  } else {
    double seconds = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // from_chars also reads "inf" and "nan", so the finite check is needed besides the sign check.
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) || seconds <= 0) {
      result.error = fmt::format("{0} needs a number of seconds > 0, got '{1}'", flag, value);
      return result;
    }
    host.logTestErrorEvery = seconds;
  }
  return result;
}

}  // namespace app
