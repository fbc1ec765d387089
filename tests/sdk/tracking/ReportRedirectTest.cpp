/*
 * Checks what becomes of a batch when the report server answers it with a redirect. The front
 * server redirects to its own /sink or to the fixture's server, and records what it accepts
 * itself; the fixture's server shows whether a batch strayed to another origin. The constructor
 * logs in first, and the test then runs one case after another on the same tracker, so each case
 * has to leave the login intact and no batch in flight. The handlers share the status, the target
 * and the arrivals with the test through one mutex.
 */
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sdk/tracking/VexoDataTracker.h"
#include "tests/sdk/tracking/TrackingFixture.h"
#include "tests/support/LoopbackServer.h"

namespace {

// A report server whose batch route answers with a redirect, and a second one on another port: the
// fixture's development server. Bases, so that both outlive the engine.
struct RedirectingServer {
  testing_support::LoopbackServer front;
};

class ReportRedirectTest : public RedirectingServer, public tracking_test::TrackingFixture {
 protected:
  struct Arrival {
    std::string method;
    std::vector<std::string> events;  // name and "n" parameter run together
  };

  ReportRedirectTest() {
    front.routes().Post("/report/login", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"intervalTime":3600,"poolSize":30,"loginRetryCount":0,"data":[]})",
                      "application/json");
    });
    front.routes().Post("/report/batch/event", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      // Zero means no redirect: the batch is accepted here like an ordinary report.
      if (redirectStatus != 0) {
        res.status = redirectStatus;
        res.set_header("Location", location);
        return;
      }
      Arrive(req, res);
    });
    const auto sink = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      Arrive(req, res);
    };
    // Clients commonly turn a POST into a GET on 301, 302 and 303. With both methods routed, such
    // a request is recorded as an arrival instead of ending unseen in a 404.
    front.routes().Get("/sink", sink);
    front.routes().Post("/sink", sink);
    front.Start();
    SetRemoteConfig(TrackerOn());
    StartTracker();
    VexoDataTracker::Instance()->InitSeverUrl(front.url(""));
    StepGameSeconds(31);  // the first timed flush logs in
  }

  // Holds the mutex.
  void Arrive(const httplib::Request& req, httplib::Response& res) {
    Arrival arrival{req.method, {}};
    // Parsing without exceptions yields a discarded value for a body that is no JSON, such as the
    // empty one of a GET. The arrival is then still recorded, with no events.
    const auto body = nlohmann::json::parse(req.body, nullptr, false);
    if (body.is_object())
      for (const auto& e : body["batchTrackData"])
        arrival.events.push_back(e["eventName"].get<std::string>() + e["extendParams"].value("n", ""));
    arrivals.push_back(std::move(arrival));
    res.set_content("{}", "application/json");
  }

  // Every tracked event that arrived, in order, leaving out the focus changes' own events.
  std::vector<std::string> Arrived() {
    std::lock_guard lock(mutex);
    std::vector<std::string> events;
    for (const auto& a : arrivals)
      for (const auto& e : a.events)
        if (e.rfind("Redirected", 0) == 0) events.push_back(e);
    return events;
  }

  std::mutex mutex;
  int redirectStatus = 0;
  std::string location;
  std::vector<Arrival> arrivals;
};

TEST_F(ReportRedirectTest, ABatchCountsAsSentOnlyByA2xxToThePostItselfAndNoEventIsLost) {
  struct Case {
    int status;
    bool sameOrigin;
    bool followed;  // as a POST with the batch, to where the redirect points
  };
  // 307 and 308 keep the method and the body, so they may be followed, but only within the same
  // origin. The other three are refused even there.
  const Case cases[] = {
      {301, true, false},  {302, true, false}, {303, true, false}, {307, false, false},
      {308, false, false}, {307, true, true},  {308, true, true},
  };
  std::vector<std::string> tracked;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + (c.sameOrigin ? " same origin" : " other origin"));
    // A refused redirect must not cost the login, or the next case could not send its batch.
    ASSERT_TRUE(VexoDataTracker::loginSuccess);
    {
      std::lock_guard lock(mutex);
      redirectStatus = c.status;
      location = c.sameOrigin ? front.url("/sink") : server.url() + "report/batch/event";
      // Starts each case with an empty record, so that a batch delivered twice within it shows as
      // extra events.
      arrivals.clear();
    }
    const std::size_t otherBefore = Requests("batch").size();
    // The numbers run on across the cases: the first tracks 0 to 2, the second 3 to 5, the last 18
    // to 20. An event left over from an earlier case is therefore recognised by its number.
    for (int i = 0; i < 3; ++i, ++n) {
      Track("Redirected", n);
      tracked.push_back("Redirected" + std::to_string(n));
    }
    BackgroundFlush();
    EXPECT_EQ(Requests("batch").size(), otherBefore) << "the batch went to another origin";
    if (c.followed) {
      ASSERT_EQ(arrivals.size(), 1u);
      EXPECT_EQ(arrivals[0].method, "POST");
      EXPECT_FALSE(std::filesystem::exists(VexoDataTracker::Queue()->inFlightPath()));
    } else {
      EXPECT_TRUE(arrivals.empty()) << "the redirect's target was reached";
      EXPECT_TRUE(std::filesystem::exists(VexoDataTracker::Queue()->inFlightPath()));
      // The server takes it directly once it stops redirecting.
      {
        std::lock_guard lock(mutex);
        // From here the front server accepts the batch itself, so the one kept in flight can go
        // out by its original route.
        redirectStatus = 0;
      }
      StepGameSeconds(2);  // past the back-off
      BackgroundFlush();
      EXPECT_FALSE(std::filesystem::exists(VexoDataTracker::Queue()->inFlightPath()));
    }
    const auto arrived = Arrived();
    // The three events of this case, in the order tracked; an exact match rules out losses,
    // repeats and leftovers.
    const std::vector<std::string> expected(tracked.end() - 3, tracked.end());
    EXPECT_EQ(arrived, expected);
  }
}

}  // namespace
