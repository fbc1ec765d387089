/*
 * Runs a development server inside the test process and checks its dashboard from three sides: the
 * JSON routes, the source text of the page, and the page as a headless browser draws it. Each
 * fixture test gets its own server and HTTP client. Batches posted through the client become the
 * server's records, which the state route and the page's script read back. Injected faults hit the
 * report routes but not the dashboard, so a test can have a batch refused and still look at the
 * outcome. The browser test skips itself where no chromium is found on the PATH.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameRunRecords.h"
#include "tools/devserver/Dashboard.h"
#include "tools/devserver/DevServer.h"

namespace {

using ordered = nlohmann::ordered_json;

class DashboardFixture : public ::testing::Test {
 protected:
  static devserver::Options ServerOptions() {
    devserver::Options o;
    // Port 0 lets the system pick a free port, so runs side by side do not collide. The real port
    // is known only once the server has started.
    o.port = 0;
    return o;
  }
  void SetUp() override {
    // The start has to come before the client, which is built with the port the server got. A
    // failed start ends SetUp here and the test body does not run.
    ASSERT_TRUE(server.Start());
    client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    client->set_tcp_nodelay(true);
  }
  void TearDown() override {
    client.reset();
    server.Stop();
  }

  // A batch as the report tracker sends it, to the path it uses (the base ends with "/").
  int PostBatch(const std::vector<std::string>& names) {
    ordered events = ordered::array();
    // The index goes into both clientTime and n, so events of the same name within a batch still
    // differ: the third one carries 1700000000002 and "2".
    for (std::size_t i = 0; i < names.size(); ++i)
      events.push_back({{"eventName", names[i]},
                        {"clientTime", 1700000000000 + static_cast<std::int64_t>(i)},
                        {"extendParams", {{"n", std::to_string(i)}}}});
    const ordered body = {{"version", "1.0.0"},   {"gamePackage", "com.vexogames.ballmerge"},
                          {"deviceUDID", "test"}, {"userType", ""},
                          {"playerId", ""},       {"batchTrackData", events}};
    const auto res = client->Post("//report/batch/event", body.dump(), "text/plain");
    // No answer at all, as from a broken connection, gives 0. That is no HTTP status, so a caller
    // that expects 200 or 500 fails instead of dereferencing an empty result.
    return res ? res->status : 0;
  }

  // Declared before the client, so that it is destroyed after it.
  devserver::DevServer server{ServerOptions()};
  std::unique_ptr<httplib::Client> client;
};

// The rows run in order against one server, and each builds on the faults the row before left
// behind. A refused body must change nothing: after the stall is set to 1.5, six bad bodies in a
// row still leave 0.3, 0.2 and 1.5. The last row shows that zero is a valid value and clears all
// three.
TEST_F(DashboardFixture, FaultControlsChangeTheServersFaultsAndRefuseWhatIsOutOfRange) {
  struct Case {
    const char* body;
    int status;
    double failRate, dropRate, stallSeconds;  // the server's faults afterwards
  };
  const Case cases[] = {
      {R"({"failRate": 0.3, "dropRate": 0.2})", 200, 0.3, 0.2, 0},
      {R"({"stallSeconds": 1.5})", 200, 0.3, 0.2, 1.5},  // a subset leaves the others
      {R"({"dropRate": 1.5})", 400, 0.3, 0.2, 1.5},
      {R"({"failRate": -0.1})", 400, 0.3, 0.2, 1.5},
      {R"({"failRate": "half"})", 400, 0.3, 0.2, 1.5},
      {R"({"latency": 3})", 400, 0.3, 0.2, 1.5},
      {R"([0.5])", 400, 0.3, 0.2, 1.5},
      {R"(not json)", 400, 0.3, 0.2, 1.5},
      {R"({"failRate": 0, "dropRate": 0, "stallSeconds": 0})", 200, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto res = client->Post("/api/faults", c.body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << res->body;
    const devserver::Faults f = server.faults();
    EXPECT_DOUBLE_EQ(f.failRate, c.failRate);
    EXPECT_DOUBLE_EQ(f.dropRate, c.dropRate);
    EXPECT_DOUBLE_EQ(f.stallSeconds, c.stallSeconds);
  }
}

// Sequence numbers count recorded requests, not events: the batch with A and B is 1 and the batch
// with C is 2, so after=1 returns only the second. The page and state requests made in between
// must not add to the total, which would otherwise exceed 2.
TEST_F(DashboardFixture, TheStateHandsOutRecordsAfterASequenceNumberAndDashboardRequestsAreNotRecorded) {
  ASSERT_EQ(PostBatch({"A", "B"}), 200);
  ASSERT_EQ(PostBatch({"C"}), 200);
  ASSERT_TRUE(client->Get("/"));
  const auto res = client->Get("/api/state?after=1");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  const auto state = nlohmann::json::parse(res->body);
  ASSERT_EQ(state["records"].size(), 1u);
  EXPECT_EQ(state["records"][0]["seq"], 2);
  EXPECT_EQ(state["records"][0]["body"]["batchTrackData"][0]["eventName"], "C");
  EXPECT_EQ(state["total"], 2);
  EXPECT_EQ(state["next"], 2);
  EXPECT_EQ(state["more"], false);
  EXPECT_EQ(state["url"], server.url());
  EXPECT_EQ(state["config"], server.ConfigDocument());
  EXPECT_EQ(server.Requests().size(), 2u);

  // With a fault injected the report routes fail, the dashboard does not.
  server.SetFaults({.failRate = 1.0});
  // A failRate of 1.0 refuses every batch, so the 500 does not depend on chance.
  EXPECT_EQ(PostBatch({"D"}), 500);
  const auto page = client->Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
}

TEST(Dashboard, ThePageLoadsNothingFromOutside) {
  // Works on the page's text alone, with no server or browser, by looking for the markup and CSS
  // forms that would make a browser fetch something else.
  const std::string& page = devserver::Dashboard::Page();
  for (const char* outside : {"<link", "src=", "@import", "url(", "@font-face"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  // The only address in it is the SVG namespace.
  const std::regex address(R"(https?://[^"'\s]+)");
  // Each match runs up to the next quote or white space, so the whole address is compared and a
  // longer one that merely starts with the namespace fails.
  for (auto it = std::sregex_iterator(page.begin(), page.end(), address); it != std::sregex_iterator(); ++it)
    EXPECT_EQ(it->str(), "http://www.w3.org/2000/svg");
}

// Debian's chromium, headless, loads the page from the running server; the page's script fetches the records
// and draws them before the document is dumped.
std::optional<std::string> FindChromium() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  // Directories are tried in PATH order, and within each one chromium comes before
  // chromium-browser. An unset PATH gives an empty stream, so the loop does not run and the result
  // is nullopt.
  for (std::string dir; std::getline(dirs, dir, ':');)
    for (const char* name : {"chromium", "chromium-browser"}) {
      const auto candidate = std::filesystem::path(dir) / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
  return std::nullopt;
}

// Returns the page's document after its script has run, or an empty string if the browser could
// not be started. A timeout is recorded as a test failure, but whatever was written by then is
// still returned. The profile lives under work, so no state from an earlier run or from the user's
// own browser gets in.
std::string DumpDom(const std::string& chromium, const std::string& url, const std::filesystem::path& work) {
  const auto out = work / "dom.html";
  std::vector<std::string> args = {chromium,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--user-data-dir=" + (work / "profile").string(),
                                   "--virtual-time-budget=5000",
                                   "--dump-dom",
                                   url};
  if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");  // its sandbox refuses to run as root
  // --virtual-time-budget makes it quit on its own after five seconds of page time.
  testing_support::ChildProcess browser(args, out, "/dev/null");
  if (!browser.started()) return {};
  browser.Wait(120);
  if (browser.timedOut()) ADD_FAILURE() << "chromium did not quit within 120 s";
  return testing_support::ReadFile(out);
}

int CountMatches(const std::string& text, const std::regex& pattern) {
  // A default-constructed iterator marks the end of the matches, so the distance to it is their
  // number, 0 when nothing matches.
  return static_cast<int>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST_F(DashboardFixture, ABrowserDrawsTheEventTableTheCountsAndThePlotOfThePostedEvents) {
  const auto chromium = FindChromium();
  if (!chromium) GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs it)";

  // The two accepted batches hold five events, three of them Level_Up. The refused batch adds a
  // sixth that belongs in the event table but in neither the counts nor the plot.
  ASSERT_EQ(PostBatch({"Level_Up", "Ad_Show", "Level_Up"}), 200);
  ASSERT_EQ(PostBatch({"Level_Up", "Ad_<b>Close</b>"}), 200);
  server.SetFaults({.failRate = 1.0});
  ASSERT_EQ(PostBatch({"Refused_Event"}), 500);  // received, shown, but not accepted
  // Faults are cleared before the browser starts, so that they play no part while the page loads.
  server.SetFaults({});

  testing_support::TempDir work;
  const std::string dom = DumpDom(*chromium, server.url(), work.path());
  // These two checks come first to tell apart a browser that returned nothing from a page whose
  // script got no data; the later ones would fail in both cases.
  ASSERT_NE(dom.find("id=\"events\""), std::string::npos) << "no page came back:\n" << dom.substr(0, 2000);
  ASSERT_NE(dom.find("class=\"live\""), std::string::npos) << "the script did not reach the server";

  // The event table: every received event, newest first; the markup in a name is shown as text.
  const std::regex row(R"re(<tr class="event" data-name="([^"]*)")re");
  std::vector<std::string> shown;
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), row); it != std::sregex_iterator(); ++it) {
    // Serialisers differ on escaping < and > inside attributes.
    const std::string name = std::regex_replace(std::regex_replace((*it)[1].str(), std::regex("&lt;"), "<"),
                                                std::regex("&gt;"), ">");
    shown.push_back(name);
  }
  const std::vector<std::string> expected = {"Refused_Event", "Ad_<b>Close</b>", "Level_Up",
                                             "Level_Up",      "Ad_Show",         "Level_Up"};
  // Newest first holds within a batch too: the second batch was posted as Level_Up, then the name
  // with markup, and shows up in reverse.
  EXPECT_EQ(shown, expected);
  EXPECT_NE(dom.find(">Ad_&lt;b&gt;Close&lt;/b&gt;</td>"), std::string::npos) << "shown as text";

  // Counts per name, of accepted events only.
  EXPECT_EQ(CountMatches(dom, std::regex(R"re(<tr class="count" data-name="Level_Up" data-count="3")re")), 1);
  EXPECT_EQ(CountMatches(dom, std::regex(R"re(<tr class="count" data-name="Ad_Show" data-count="1")re")), 1);
  // The pattern wants data-count right after the name, as in the count rows, so the refused
  // event's row in the event table is not taken for a count.
  EXPECT_EQ(CountMatches(dom, std::regex(R"re(data-name="Refused_Event" data-count)re")), 0);

  // The plot: one bar per minute, their counts adding up to the accepted events.
  const std::regex bar(R"re(<rect class="bar"[^>]*data-count="(\d+)")re");
  int bars = 0, total = 0;
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), bar); it != std::sregex_iterator(); ++it) {
    ++bars;
    total += std::stoi((*it)[1]);
  }
  // Minutes without events get a bar as well, since five events posted within moments could not
  // fill 30. The counts are summed over all bars because the posts may fall on both sides of a
  // minute's turn.
  EXPECT_EQ(bars, 30);
  EXPECT_EQ(total, 5);
  EXPECT_NE(dom.find("5 accepted events in the last 30 minutes"), std::string::npos);
}

}  // namespace
