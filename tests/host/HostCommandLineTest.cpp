/*
 * Feeds argument lists to the command-line parser and checks which host flags it accepts, how it
 * words a refusal, and where accepted values end up. The configuration address is then worked out
 * from the parsed options, so the tests also fix how that step falls back on the report server.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/HostStartup.h"

namespace {

// One command line and its expected outcome. namedInError is read only for refused rows, so
// accepted ones leave it empty.
struct FlagCase {
  std::vector<std::string> args;
  bool ok;
  const char* namedInError;  // the flag the one-line error names
};

TEST(HostCommandLine, BadServerUrlsAreRefusedNamingTheirFlag) {
  // The configuration address is a format string filled with two arguments: {0} and {1} may appear
  // or be left out, while {2} has nothing to fill it. The other addresses are checked as they
  // stand, down to the port, where 99999 is above the highest possible 65535, and to the space in
  // the path. The interval must be a number above zero.
  const FlagCase cases[] = {
      {{"--sdk-host", "--config-url", "http://127.0.0.1:8080/config?version={0}&time={1}"}, true, ""},
      {{"--config-url", "https://config.example.invalid/c/{0}/{1}.json"}, true, ""},
      {{"--config-url", "http://127.0.0.1:8080/config"}, true, ""},
      {{"--config-url", "http://127.0.0.1/{2}"}, false, "--config-url"},  // no third argument to fill
      {{"--config-url", "http://127.0.0.1/{0"}, false, "--config-url"},
      {{"--config-url", "http://127.0.0.1/{0:x>300000000}/{1}"},
       false,
       "--config-url"},                                         // not a format string
      {{"--config-url", "{0}/config"}, false, "--config-url"},  // no scheme after formatting
      {{"--config-url"}, false, "--config-url"},
      {{"--report-url", "http://127.0.0.1:8080/"}, true, ""},
      {{"--report-url", "http://127.0.0.1:8080"}, false, "--report-url"},  // the paths need the "/"
      {{"--report-url", "ftp://127.0.0.1/"}, false, "--report-url"},
      {{"--report-url", "http:///"}, false, "--report-url"},
      {{"--error-url", "http://127.0.0.1:8080/MusicError"}, true, ""},
      {{"--error-url", "http://127.0.0.1:99999/MusicError"}, false, "--error-url"},
      {{"--error-url", "http://127.0.0.1/Music Error"}, false, "--error-url"},
      {{"--tracking-url", "https://tracking.example.invalid/ocean"}, true, ""},
      {{"--tracking-url", "127.0.0.1/ocean"}, false, "--tracking-url"},
      {{"--tracking-url", "http://user@127.0.0.1/ocean"}, false, "--tracking-url"},
      {{"--log-test-error-every", "2.5"}, true, ""},
      {{"--log-test-error-every", "0"}, false, "--log-test-error-every"},
      {{"--log-test-error-every", "soon"}, false, "--log-test-error-every"},
  };
  for (const FlagCase& c : cases) {
    const auto parsed = app::ParseCommandLine(c.args);
    // A row may hold a flag without its value, so the second argument is read only if there is
    // one.
    SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
    EXPECT_EQ(parsed.options.has_value(), c.ok) << parsed.error;
    if (!c.ok) {
      EXPECT_NE(parsed.error.find(c.namedInError), std::string::npos) << parsed.error;
      EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line: " << parsed.error;
    }
  }
}

TEST(HostCommandLine, HostFlagsLandInTheHostOptionsAndTheConfigurationUrlDefaultsToTheReportServer) {
  const auto parsed =
      app::ParseCommandLine({"--sdk-host", "--report-url", "http://127.0.0.1:9000/", "--error-url",
                             "http://127.0.0.1:9000/MusicError", "--log-test-error-every", "30"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const app::HostOptions& host = parsed.options->host;
  EXPECT_TRUE(host.sdkHost);
  EXPECT_EQ(host.errorUrl, "http://127.0.0.1:9000/MusicError");
  EXPECT_EQ(host.logTestErrorEvery, 30.0);
  // A flag that was not given leaves its option empty instead of holding a default address.
  EXPECT_FALSE(host.trackingUrl);
  // Without a configuration address, the report address is extended with "config" and its query.
  // The placeholders stay unfilled at this point, so the result is still a template.
  EXPECT_EQ(app::HostStartup::ConfigUrl(host), "http://127.0.0.1:9000/config?version={0}&time={1}");

  // The copy keeps the report address and adds a configuration address, which shows that the
  // explicit one wins when both are present.
  app::HostOptions given = host;
  given.configUrl = "http://127.0.0.1:9000/c?v={0}&t={1}";
  EXPECT_EQ(app::HostStartup::ConfigUrl(given), "http://127.0.0.1:9000/c?v={0}&t={1}");
}

}  // namespace
