/*
 * Runs blocking HTTP calls on a pool of worker threads and checks where code runs and how shutdown
 * behaves. A job posted alone just runs on a worker; a job posted with a completion hands its
 * return value to that completion, which runs on the main thread while the engine steps. The HTTP
 * client is also called directly to check its result for each route of the test server. State
 * touched by jobs needs a lock or an atomic, while state touched by completions does not.
 */
#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/WorkerPool.h"
#include "tests/engine/net/NetFixture.h"

namespace {

using engine::HttpClient;
using engine::WebResult;
using engine::WorkerPool;
using namespace std::chrono_literals;

using WorkerPoolTest = net_tests::NetFixture;

TEST_F(WorkerPoolTest, JobsRunOnWorkerThreadsAndTheirCompletionsOnTheMainThread) {
  WorkerPool pool(3);
  const auto mainThread = std::this_thread::get_id();
  // Guards the set of thread ids, which up to three workers insert into at once.
  std::mutex mutex;
  std::set<std::thread::id> workers;
  const auto noteWorker = [&] {
    std::lock_guard lock(mutex);
    workers.insert(std::this_thread::get_id());
  };

  constexpr int kPosts = 12;
  std::latch fireAndForget(kPosts);
  // Needs no lock: the completions fill it on the main thread, which is also the one that reads
  // it.
  std::vector<HttpClient::Response> answers;
  int completionsOffMain = 0;
  for (int i = 0; i < kPosts; ++i) {
    ASSERT_TRUE(pool.Post([&] {
      noteWorker();
      HttpClient::Post(net.url("/echo"), "ping", "text/plain");
      fireAndForget.count_down();
    }));
    ASSERT_TRUE(pool.Post(
        [&] {
          noteWorker();
          return HttpClient::Get(net.url("/ok"));
        },
        [&](HttpClient::Response answer) {
          if (std::this_thread::get_id() != mainThread || !engine::Debug::IsMainThread())
            ++completionsOffMain;
          answers.push_back(std::move(answer));
        }));
  }
  // The main thread blocks here without stepping a frame, so no completion can have run yet even
  // if some GET jobs have already finished.
  fireAndForget.wait();
  EXPECT_TRUE(answers.empty()) << "completions wait for a frame";
  StepUntil([&] { return answers.size() == kPosts; });

  ASSERT_EQ(answers.size(), static_cast<std::size_t>(kPosts));
  for (const auto& answer : answers) {
    EXPECT_EQ(answer.result, WebResult::Success) << answer.error;
    EXPECT_EQ(answer.body, "hello");
  }
  EXPECT_EQ(completionsOffMain, 0);
  // The pool is still alive, so the set is read under the same lock its writers use.
  std::lock_guard lock(mutex);
  EXPECT_FALSE(workers.contains(mainThread));
  // An upper bound only: one quick worker may take several jobs while another gets none.
  EXPECT_LE(workers.size(), 3u);
}

TEST_F(WorkerPoolTest, HttpClientEndsEachKindOfAnswerWithItsResult) {
  struct Case {
    std::string method;
    std::string path;
    WebResult result;
    long code;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"GET", "/ok", WebResult::Success, 200, "hello"},
      {"POST", "/echo", WebResult::Success, 200, "POST|text/plain|yes|data"},
      {"GET", "/fail", WebResult::ProtocolError, 500, "oops"},
      {"GET", "/stall", WebResult::Timeout, 0, ""},
      {"GET", "/drop", WebResult::ConnectionError, 0, ""},
      {"GET", "/drop-mid", WebResult::ConnectionError, 200, ""},
      {"GET", "/big", WebResult::TooLarge, 200, ""},
      {"GET", "/big-chunked", WebResult::TooLarge, 200, ""},
      {"GET", "/redirect-file", WebResult::ConnectionError, 302, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path);
    HttpClient::Request request;
    request.method = c.method;
    request.url = net.url(c.path);
    // Set for GET rows too; of the routes used here, only /echo reports the body and headers back.
    request.body = "data";
    request.contentType = "text/plain";
    request.headers = {{"X-Test", "yes"}};
    request.timeout = 300ms;
    request.maxResponseBytes = 1000;
    const HttpClient::Response answer = HttpClient::Send(request);
    EXPECT_EQ(answer.result, c.result) << answer.error;
    EXPECT_EQ(answer.statusCode, c.code);
    EXPECT_EQ(answer.body, c.body);
    EXPECT_EQ(answer.error.empty(), c.result == WebResult::Success) << answer.error;
  }

  HttpClient::Request head;
  head.method = "head";
  head.url = net.url("/ok");
  const HttpClient::Response headAnswer = HttpClient::Send(head);
  EXPECT_EQ(headAnswer.result, WebResult::Success);
  EXPECT_EQ(headAnswer.body, "");
  // A HEAD answer carries no body but still announces the length of "hello", 5 bytes. The method
  // is given in lower case on purpose of the check: "head" must work like "HEAD".
  EXPECT_EQ(headAnswer.contentLength, 5);
  EXPECT_EQ(headAnswer.Header("Content-Type"), "text/plain");

  EXPECT_EQ(HttpClient::Get("file:///etc/hostname").result, WebResult::ConnectionError);
}

TEST_F(WorkerPoolTest, ShuttingDownAbortsTheRunningRequestAndDropsQueuedJobs) {
  // With a single worker, the second job has to queue behind the stalled request.
  auto pool = std::make_unique<WorkerPool>(1);
  HttpClient::Response stalled;
  std::atomic<bool> queuedJobRan = false;
  pool->Post([&] {
    HttpClient::Request request;
    request.url = net.url("/stall");
    request.timeout = 60s;
    stalled = HttpClient::Send(request);
  });
  pool->Post([&] { queuedJobRan = true; });
  // Makes sure the request has reached the server; otherwise shutdown could come before the first
  // job had started and there would be no running request to abort.
  net.WaitForStalls(1);

  pool->Shutdown();  // returns long before the 60 s time-out, or the answer below would be a Timeout
  EXPECT_FALSE(pool->Post([&] { queuedJobRan = true; })) << "no jobs after shutdown";
  pool.reset();

  // Read only after the pool is destroyed, since a worker thread wrote it.
  EXPECT_EQ(stalled.result, WebResult::ConnectionError);
  EXPECT_EQ(stalled.error, "Request aborted");
  EXPECT_FALSE(queuedJobRan);
}

}  // namespace
