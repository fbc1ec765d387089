/*
 * Runs the tracker against a development server, from the first login to recovery after failures.
 * The usual path is to set the server's login answer, switch the tracker on, start it, step game
 * time past the first flush, which logs in, and track events that a later flush sends as a batch.
 * What arrived is read back as pairs of event name and number. Login data and tracker settings are
 * static members, the queue lives in files in the data directory, and limits or prepared files
 * have to be in place before the tracker starts.
 */
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "sdk/ad/AdManager.h"
#include "sdk/config/records/JsonTextUtil.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/VexoDataTracker.h"
#include "tests/sdk/tracking/TrackingFixture.h"

using tracking_test::TrackingFixture;

namespace {

devserver::Faults Failing() {
  devserver::Faults f;
  f.failRate = 1.0;
  return f;
}
devserver::Faults Dropping() {
  devserver::Faults f;
  f.dropRate = 1.0;
  return f;
}
devserver::Faults Stalling(double seconds) {
  devserver::Faults f;
  f.stallSeconds = seconds;
  return f;
}
// Adds up booleans, one for each batch record. It works on the list that WaitFor hands to its
// condition.
std::size_t CountBatches(const std::vector<nlohmann::ordered_json>& records) {
  std::size_t n = 0;
  for (const auto& r : records) n += r["kind"] == "batch";
  return n;
}

class ReportTrackerTest : public TrackingFixture {
 protected:
  // Logs in against the server (the first timed flush) and waits for the answer.
  void LogIn() {
    // The first flush comes at 30 s of game time, since the server's own interval is not known
    // before its answer.
    StepGameSeconds(31);
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(VexoDataTracker::loginSuccess);
  }
  // Builds the pairs in the form Delivered uses, numbered from 0 to count - 1.
  std::set<std::pair<std::string, int>> Expected(const std::string& name, int count) {
    std::set<std::pair<std::string, int>> events;
    for (int n = 0; n < count; ++n) events.insert({name, n});
    return events;
  }
  // A subset check: other events that arrived, such as the tracker's own, do not matter.
  bool AllDelivered(const std::set<std::pair<std::string, int>>& events) {
    const auto delivered = Delivered();
    for (const auto& e : events)
      if (!delivered.contains(e)) return false;
    return true;
  }
};

}  // namespace

TEST_F(ReportTrackerTest, TheFirstFlushLogsInAndBatchesFollowOnlyAfterTheLoginAnswer) {
  SetRemoteConfig(TrackerOn());
  StartTracker();
  for (int n = 0; n < 3; ++n) Track("Level_Start", n);
  // One second short of the first flush at 30 s. The two steps below end at 31 s and 61 s, just
  // past the first and the second.
  StepGameSeconds(29);
  EXPECT_TRUE(server.Requests().empty());  // nothing before the first flush

  StepGameSeconds(2);  // the first flush: a login, no batch yet
  ASSERT_EQ(Requests("login").size(), 1u);
  EXPECT_TRUE(Requests("batch").empty());
  const auto login = Requests("login")[0];
  EXPECT_EQ(login["path"], "//report/login");  // the base ends with "/", the path begins with one
  EXPECT_EQ(login["body"]["device"], "android");

  StepGameSeconds(30);  // the next flush sends the queue
  ASSERT_EQ(Requests("batch").size(), 1u);
  EXPECT_EQ(Requests("batch")[0]["path"], "//report/batch/event");
  EXPECT_TRUE(AllDelivered(Expected("Level_Start", 3)));
  // The tracker queues an event of its own when it starts; it is looked up with -1 in place of a
  // number.
  EXPECT_TRUE(Delivered().contains({"VexoDataTracker:Init", -1}));
  EXPECT_FALSE(VexoDataTracker::Queue()->HasPending());
}

TEST_F(ReportTrackerTest, TheKeyTableRenamesEventsToIdsAndSwitchesEventsOff) {
  devserver::LoginAnswer answer;
  // An id other than 0 replaces the name, an id of 0 leaves it, and off set to 1 discards the
  // event.
  answer.keys = {{{"id", 12}, {"name", "Renamed"}, {"off", 0}},
                 {{"id", 0}, {"name", "Dropped"}, {"off", 1}},
                 {{"id", 0}, {"name", "Kept"}, {"off", 0}}};
  server.SetLoginAnswer(answer);
  SetRemoteConfig(TrackerOn());
  StartTracker();
  // The key table comes with the login answer, so the events are tracked after it.
  LogIn();
  Track("Renamed", 1);
  Track("Dropped", 2);
  Track("Kept", 3);
  StepGameSeconds(31);
  const auto delivered = Delivered();
  EXPECT_TRUE(delivered.contains({"12", 1}));
  EXPECT_TRUE(delivered.contains({"Kept", 3}));
  EXPECT_FALSE(delivered.contains({"Dropped", 2}));
  EXPECT_FALSE(delivered.contains({"Renamed", 1}));
  EXPECT_TRUE(Logged("VexoDataTracker: eventId:Renamed, params:"));  // the log keeps the caller's name
}

TEST_F(ReportTrackerTest, TheServersIntervalTimesTheFlushes) {
  devserver::LoginAnswer answer;
  answer.intervalTime = 10;
  server.SetLoginAnswer(answer);
  SetRemoteConfig(TrackerOn());
  StartTracker();
  LogIn();              // the flush at 30 s logs in and sets the next one 30 s later
  StepGameSeconds(30);  // that one sends the queue; from now on flushes are 10 s apart
  const std::size_t before = Requests("batch").size();
  ASSERT_EQ(before, 1u);
  Track("Get_Coin", 1);
  // The clock stands at about 61 s and the last flush was at 60 s, so the next is due at 70 s.
  // Eight seconds lead to 69 s, still before it, and three more to 72 s, past it.
  StepGameSeconds(8);
  EXPECT_EQ(Requests("batch").size(), before);
  StepGameSeconds(3);
  EXPECT_EQ(Requests("batch").size(), before + 1);
  EXPECT_TRUE(Delivered().contains({"Get_Coin", 1}));
}

TEST_F(ReportTrackerTest, AFullQueueFlushesAtTheNextPhysicsStep) {
  devserver::LoginAnswer answer;
  answer.poolSize = 5;
  // An hour between timed flushes leaves the pool size as the trigger under test.
  answer.intervalTime = 3600;
  server.SetLoginAnswer(answer);
  SetRemoteConfig(TrackerOn());
  StartTracker();
  LogIn();
  // Anything still queued, such as the start event, would count toward the five and make the flush
  // come too early. After this, four events stay below the pool size and the fifth reaches it.
  engine().SetFocus(false);  // a background flush sends what is queued so far
  SettleNetwork();
  const std::size_t before = Requests("batch").size();
  for (int n = 0; n < 4; ++n) Track("Withdraw", n);
  StepGameSeconds(1);
  EXPECT_EQ(Requests("batch").size(), before);
  Track("Withdraw", 4);
  StepGameSeconds(0.05);
  EXPECT_EQ(Requests("batch").size(), before + 1);
  EXPECT_TRUE(AllDelivered(Expected("Withdraw", 5)));
}

TEST_F(ReportTrackerTest, GoingToTheBackgroundFlushesUnlessAFullScreenAdIsShowing) {
  devserver::LoginAnswer answer;
  // Keeps timed flushes away, so that a new batch can come only from the change of focus.
  answer.intervalTime = 3600;
  server.SetLoginAnswer(answer);
  SetRemoteConfig(TrackerOn());
  StartTracker();
  LogIn();
  const std::size_t before = Requests("batch").size();

  VexoGames::ad::AdManager::Instance()->isShowReward = true;
  Track("Level_Finish", 1);
  engine().SetFocus(false);
  StepGameSeconds(0.5);
  EXPECT_EQ(Requests("batch").size(), before);

  VexoGames::ad::AdManager::Instance()->isShowReward = false;
  // The focus was already lost while the ad was showing, so it has to return before it can be lost
  // again.
  engine().SetFocus(true);
  engine().SetFocus(false);
  StepGameSeconds(0.5);
  EXPECT_EQ(Requests("batch").size(), before + 1);
  EXPECT_TRUE(Delivered().contains({"Level_Finish", 1}));
  EXPECT_TRUE(Logged("=======后台======="));
}

TEST_F(ReportTrackerTest, BatchesSurviveFailuresAndEveryEventArrivesOnceTheServerRecovers) {
  devserver::LoginAnswer answer;
  answer.intervalTime = 3600;
  server.SetLoginAnswer(answer);
  SetRemoteConfig(TrackerOn());
  StartTracker();
  VexoDataTracker::Instance()->timeOut = 1;
  LogIn();

  struct Fault {
    const char* name;
    devserver::Faults faults;
  };
  // An error answer, no answer, and an answer that comes too late: the stall of 3 s outlasts the
  // time-out of 1 s set above.
  const Fault faults[] = {{"status 500", Failing()},
                          {"dropped connection", Dropping()},
                          {"stall past the time-out", Stalling(3.0)}};
  // Grows over all the rounds, so each recovery also checks again that the events of earlier
  // faults arrived.
  std::set<std::pair<std::string, int>> queued;
  int n = 0;
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.name);
    server.SetFaults(fault.faults);
    const std::size_t attempts = Requests("batch").size();
    for (int i = 0; i < 3; ++i, ++n) {
      Track("Level_Start", n);
      queued.insert({"Level_Start", n});
    }
    BackgroundFlush();  // which fails
    // Lets the held request finish now instead of sitting out the rest of its stall.
    if (fault.faults.stallSeconds > 0) server.ReleaseStalls();
    // Waits for a batch beyond those counted before the flush, which proves that the failed
    // attempt really reached the server and the recovery is not simply a first try.
    ASSERT_TRUE(server.WaitFor([&](const auto& records) { return CountBatches(records) > attempts; }, 10));
    EXPECT_TRUE(std::filesystem::exists(VexoDataTracker::Queue()->inFlightPath()));  // kept for another try
    server.SetFaults({});
    StepGameSeconds(2);  // past the back-off
    BackgroundFlush();
    EXPECT_TRUE(AllDelivered(queued));
  }
  EXPECT_FALSE(std::filesystem::exists(VexoDataTracker::Queue()->inFlightPath()));  // nothing left unaccepted
}

TEST_F(ReportTrackerTest, UnreadableAndTornRecordsAreSkippedAndTheRestIsSent) {
  // The tracker's own queue file, filled before the tracker starts as if left by an earlier run.
  const std::string path = (dataDir() / EventBatchQueue::kQueueFile).string();
  const auto record = [](int n) {
    return R"({"eventName":"Get_Coin","clientTime":1,"extendParams":{"n":")" + std::to_string(n) + R"("}})";
  };
  JsonTextUtil::WriteData(path, record(0));
  JsonTextUtil::WriteData(path, record(1));
  {
    // Two different failures: plain text that was never encrypted, and a properly encrypted record
    // whose JSON breaks off after the first key.
    std::ofstream out(path, std::ios::app);
    out << "!!!! no record !!!!\n\n"
        << JsonTextUtil::EncryptNew("{\"eventName\":", JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY) << "\n\n";
  }
  JsonTextUtil::WriteData(path, record(2));
  {
    // A write cut off by a kill: half a line, no line end.
    const std::string line = JsonTextUtil::EncryptNew(record(3), JsonTextUtil::PLAYER_DATA_ENCRYPT_KEY);
    std::ofstream out(path, std::ios::app);
    out << line.substr(0, line.size() / 2);
  }
  SetRemoteConfig(TrackerOn());
  StartTracker();  // its first event goes on a line of its own after the torn one
  LogIn();
  StepGameSeconds(31);
  const auto delivered = Delivered();
  for (int n : {0, 1, 2}) EXPECT_TRUE(delivered.contains({"Get_Coin", n})) << n;
  // Half of this record is all that was written, so it cannot be recovered; the point is that it
  // does not take its neighbours along.
  EXPECT_FALSE(delivered.contains({"Get_Coin", 3}));
  EXPECT_TRUE(delivered.contains({"VexoDataTracker:Init", -1}));
  EXPECT_TRUE(Logged("skipped unreadable record"));
  EXPECT_FALSE(VexoDataTracker::Queue()->HasPending());
}

TEST_F(ReportTrackerTest, AServerDownForAnHourOfGameTimeSeesABoundedNumberOfLogins) {
  server.SetFaults(Failing());
  SetRemoteConfig(TrackerOn());
  StartTracker();
  for (int n = 0; n < 40; ++n) Track("Level_Start", n);  // a full queue asks for a flush every physics step
  StepGameSeconds(3600, 0.1);
  const std::size_t logins = Requests("login").size();
  // Back-off from 1 s doubling to 5 minutes with jitter: about 20 to 35 in an hour, not one per step.
  EXPECT_GE(logins, 10u);
  // Without jitter the waits 1, 2, 4 up to 256 s take 511 s, and the remaining 3,089 s hold about
  // ten more of 300 s, some twenty logins in all. The bounds leave room for the jitter on both
  // sides.
  EXPECT_LE(logins, 40u);
  EXPECT_TRUE(Requests("batch").empty());
  // The 40 tracked events and the tracker's own start event.
  EXPECT_EQ(VexoDataTracker::Queue()->QueuedEvents(), 41u);  // nothing lost meanwhile
}

TEST_F(ReportTrackerTest, LoginsStopAfterTheServersRetryCount) {
  devserver::LoginAnswer answer;
  answer.withKeyTable = false;  // without a key table every flush logs in again
  answer.loginRetryCount = 3;
  server.SetLoginAnswer(answer);
  SetRemoteConfig(TrackerOn());
  StartTracker();
  for (int n = 0; n < 40; ++n) Track("Level_Start", n);
  StepGameSeconds(3600, 0.1);
  EXPECT_EQ(Requests("login").size(), 3u);
  // The retry count ends the logins but not the sending: the events go out although no key table
  // ever came.
  EXPECT_TRUE(AllDelivered(Expected("Level_Start", 40)));
}

TEST_F(ReportTrackerTest, AFullDiskQueueDropsTheOldestEventsAndCountsThem) {
  EventBatchQueue::Limits limits;
  limits.maxEvents = 100;
  // Set before the tracker starts, so that the limit holds from the first event on.
  VexoDataTracker::SetQueueLimits(limits);
  SetRemoteConfig(TrackerOn());
  StartTracker();
  for (int n = 0; n < 250; ++n) Track("Level_Start", n);
  auto* queue = VexoDataTracker::Queue();
  EXPECT_LE(queue->QueuedEvents(), 100u);
  // With the start event 251 events were queued, so a cap of 100 costs at least 151. The check
  // asks for more than 140 and leaves some slack.
  EXPECT_GT(queue->droppedEvents(), 150u - 10u);
  EXPECT_TRUE(Logged("event queue full, dropped the"));
  LogIn();
  StepGameSeconds(31);
  const auto delivered = Delivered();
  EXPECT_TRUE(delivered.contains({"Level_Start", 249}));  // the newest stay
  EXPECT_FALSE(delivered.contains({"Level_Start", 0}));
}

TEST_F(ReportTrackerTest, AParameterThatIsNoUtf8IsDeliveredRatherThanDroppedOrBlockingTheQueue) {
  SetRemoteConfig(TrackerOn());
  StartTracker();
  LogIn();
  // The byte 0xff cannot occur in UTF-8, and nlohmann's dump throws on such text by default. The
  // space after it also ends the hex escape, which would otherwise take in the b of the next word.
  VexoGames::Utils::StringMap parameters{{"n", "7"}, {"name", "bad \xff byte"}};
  VexoGames::Tracking::DataTrackingManager::Instance()->trackEvent("Get_Coin", &parameters, nullptr);
  StepGameSeconds(31);
  EXPECT_TRUE(Delivered().contains({"Get_Coin", 7}));
  // No batch may stay behind in flight, where it would hold up the events after it.
  EXPECT_FALSE(std::filesystem::exists(VexoDataTracker::Queue()->inFlightPath()));
}

TEST_F(ReportTrackerTest, ALoginAnswerThatCannotBeWrittenLeavesTheStoredOneWhole) {
  SetRemoteConfig(TrackerOn());
  StartTracker();
  LogIn();
  const std::string stored = VexoDataTracker::EventBatchConfigPath;
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string good = bytes(stored);
  // A missing file also reads as empty, and two empty strings would make the comparison at the end
  // pass for nothing.
  ASSERT_FALSE(good.empty());

  // A full disk: no file may grow past a few bytes while the next answer is stored.
  devserver::LoginAnswer next;
  next.intervalTime = 45;
  server.SetLoginAnswer(next);
  // By default this signal ends the process when a write passes the size limit. Ignored, the write
  // fails with an error that the code can handle.
  const auto oldAction = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Lowers only the soft limit, to 16 bytes. The hard limit stays, because an unprivileged process
  // could not raise it again afterwards.
  const rlimit full{16, limit.rlim_max};
  setrlimit(RLIMIT_FSIZE, &full);
  VexoDataTracker::Instance()->login();
  // The new interval shows that the answer was taken into memory even though it could not be
  // stored. The result is kept and asserted later, so that a failure cannot leave the test with
  // the limit still in force.
  const bool answered = StepUntil([] { return VexoDataTracker::intervalTime == 45; });
  // The limit covers every file the process writes, so it is lifted before anything else is
  // checked.
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldAction);

  ASSERT_TRUE(answered);
  EXPECT_EQ(bytes(stored), good);
  // The failed write must not leave its unfinished file beside the stored one.
  EXPECT_FALSE(std::filesystem::exists(stored + ".partial"));
  EXPECT_TRUE(Logged("cannot write " + stored));
}
