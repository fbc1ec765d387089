// What a host developer and a player get from the package: `cmake --install` into a fresh prefix, the example
// host built against it alone as a CMake project of its own, and the Debian package's game.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameRunRecords.h"
#include "tools/devserver/DevServer.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

constexpr double kCommandSeconds = 300;  // a configure or a build on a loaded 2-core machine

// Runs a program to its end; its exit code, with standard output and error kept in `dir`.
struct Ran {
  // Starts nonzero, so a Ran that was not filled in cannot pass for a successful run.
  int code = -1;
  std::string out, err;
};
// The static counter numbers the capture files across calls, so runs that share one `dir` keep
// their output apart: the first call writes out1 and err1, the second out2 and err2. `out` is
// initialised before `err`, so both names carry the same number.
Ran RunToEnd(const std::vector<std::string>& args, const fs::path& dir, double seconds = kCommandSeconds) {
  static int runs = 0;
  const auto out = dir / ("out" + std::to_string(++runs)), err = dir / ("err" + std::to_string(runs));
  Ran ran;
  testing_support::ChildProcess program(args, out, err);
  // Waits before the two reads, because output read from a program that is still running could
  // lack its last lines, and the JSON summary is looked for in the last one.
  ran.code = program.Wait(seconds);
  ran.out = program.Output();
  ran.err = program.Errors();
  return ran;
}

// Text without lines gives a null value, and a last line that is not JSON gives a discarded value
// instead of an exception. Neither is an object, so a caller's value() throws on it and the test
// fails there.
ordered_json LastJsonLine(const std::string& text) {
  const auto lines = testing_support::Lines(text);
  return lines.empty() ? ordered_json() : ordered_json::parse(lines.back(), nullptr, false);
}

class InstalledPackage : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one installs into a prefix of its own.
  // A failed ASSERT here keeps the test body from running on a partial install.
  void SetUp() override {
    const Ran installed = RunToEnd(
        {BALLMERGE_CMAKE, "--install", BALLMERGE_BUILD_DIR, "--prefix", prefix().string()}, work.path());
    ASSERT_EQ(installed.code, 0) << installed.out << installed.err;
  }
  fs::path prefix() const { return work.path() / "prefix"; }

  testing_support::TempDir work;
};

TEST_F(InstalledPackage, AHostBuiltAgainstItAloneTracksItsEventsAndItsAdEndsInOneOutcome) {
  const fs::path build = work.path() / "host";
  // CMAKE_PREFIX_PATH points the example's package lookup at the fresh prefix, and the build tree
  // lies in the temporary directory, apart from the sources.
  const Ran configured = RunToEnd({BALLMERGE_CMAKE, "-S", BALLMERGE_SOURCE_DIR "/examples/minimal_host", "-B",
                                   build.string(), "-G", "Ninja", "-DCMAKE_PREFIX_PATH=" + prefix().string()},
                                  work.path());
  ASSERT_EQ(configured.code, 0) << configured.out << configured.err;
  const Ran built = RunToEnd({BALLMERGE_CMAKE, "--build", build.string()}, work.path());
  ASSERT_EQ(built.code, 0) << built.out << built.err;

  devserver::Options options;
  // Port 0 leaves the choice of a free port to the system, so the URL is read after Start.
  options.port = 0;
  devserver::DevServer server(options);
  ASSERT_TRUE(server.Start());
  // The host is told 120 seconds and the wait allows 150, which leaves 30 for starting up and
  // shutting down.
  const Ran host = RunToEnd({(build / "minimal_host").string(), "--server", server.url(), "--data-dir",
                             (work.path() / "data").string(), "--seconds", "120"},
                            work.path(), 150);
  EXPECT_EQ(host.code, 0) << host.err;
  const ordered_json summary = LastJsonLine(host.out);
  // The defaults given to value() are ones these checks reject, so a field missing from the
  // summary fails the test: a missing adOutcomes reads as 0, not 1.
  EXPECT_EQ(summary.value("adOutcomes", 0), 1) << host.out;
  EXPECT_EQ(summary.value("adOutcome", ""), "closed");
  EXPECT_TRUE(summary.value("rewarded", false));

  std::set<std::string> hostEvents;
  bool loggedIn = false, batchBeforeLogin = false, errorReported = false;
  // Relies on Requests() listing the requests in the order they arrived, since the login check
  // compares positions in it.
  for (const auto& r : server.Requests()) {
    const std::string kind = r.value("kind", "");
    loggedIn = loggedIn || kind == "login";
    errorReported =
        errorReported || (kind == "error" && r.value("report", "").find("a test error") != std::string::npos);
    if (kind != "batch" || r.value("status", 0) != 200) continue;
    // `loggedIn` already covers the requests up to this one, so one accepted batch ahead of the
    // first login sets the flag for good.
    batchBeforeLogin = batchBeforeLogin || !loggedIn;
    for (const auto& e : r["body"]["batchTrackData"])
      if (e.value("eventName", "") == "Host_Event") hostEvents.insert(e["extendParams"].value("n", ""));
  }
  // Being a set, it shows that events 1, 2 and 3 arrived and that no other number did, but an
  // event delivered twice looks the same as one delivered once.
  EXPECT_EQ(hostEvents, (std::set<std::string>{"1", "2", "3"}));
  EXPECT_FALSE(batchBeforeLogin);
  EXPECT_TRUE(errorReported);
}

TEST_F(InstalledPackage, TheInstalledGameRunsOnTheAssetsBesideIt) {
  ASSERT_TRUE(fs::is_regular_file(prefix() / "share/ballmerge/Configs/AppConfig.json"));
  ASSERT_TRUE(fs::is_regular_file(prefix() / "lib/cmake/Ballmerge/BallmergeConfig.cmake"));
  ASSERT_TRUE(fs::is_regular_file(prefix() / "include/ballmerge/sdk/ad/AdManager.h"));
  const Ran game = RunToEnd({(prefix() / "bin/ballmerge").string(), "--headless", "--seconds", "2",
                             "--data-dir", (work.path() / "data").string()},
                            work.path(), 60);
  EXPECT_EQ(game.code, 0) << game.err;
  // Headless runs step 60 frames for each second asked for, so 2 seconds must give exactly 120,
  // however fast the machine is.
  EXPECT_EQ(LastJsonLine(game.out).value("frames", 0), 120) << game.out;
}

TEST(DebianPackage, TheExtractedGameRunsHeadless) {
  testing_support::TempDir work;
  const Ran packed = RunToEnd({BALLMERGE_CPACK, "-G", "DEB", "--config",
                               BALLMERGE_BUILD_DIR "/CPackConfig.cmake", "-B", work.path().string()},
                              work.path());
  ASSERT_EQ(packed.code, 0) << packed.out << packed.err;
  // The name is joined from string literals, so BALLMERGE_VERSION must be a quoted string; with
  // "1.2.3" it gives ballmerge_1.2.3_amd64.deb.
  const fs::path deb = work.path() / ("ballmerge_" BALLMERGE_VERSION "_amd64.deb");
  ASSERT_TRUE(fs::is_regular_file(deb)) << packed.out;

  const Ran depends = RunToEnd({"/usr/bin/dpkg-deb", "-f", deb.string(), "Depends"}, work.path());
  EXPECT_NE(depends.out.find("libsdl2"), std::string::npos) << depends.out;
  const fs::path root = work.path() / "root";
  // `-x` unpacks the files without installing the package or its dependencies, so the game below
  // runs on the libraries the machine already has.
  ASSERT_EQ(RunToEnd({"/usr/bin/dpkg-deb", "-x", deb.string(), root.string()}, work.path()).code, 0);
  EXPECT_TRUE(fs::is_regular_file(root / "usr/share/applications/ballmerge.desktop"));
  // file_size throws when the icon is missing, which fails the test as well; the bound rules out
  // an empty or stub image.
  EXPECT_GT(fs::file_size(root / "usr/share/icons/hicolor/256x256/apps/ballmerge.png"), 1000u);

  const Ran game = RunToEnd({(root / "usr/bin/ballmerge").string(), "--headless", "--seconds", "5",
                             "--data-dir", (work.path() / "data").string()},
                            work.path(), 60);
  EXPECT_EQ(game.code, 0) << game.err;
  EXPECT_EQ(LastJsonLine(game.out).value("frames", 0), 300) << game.out;
}

}  // namespace
