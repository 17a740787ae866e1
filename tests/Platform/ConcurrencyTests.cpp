/*
 * Exercises the tools that pass work and time between threads: a queue that can be finished, an
 * executor with one thread, a manual and a real clock, and timers built on a clock. With the
 * manual clock a test first waits until the other thread is asleep, then moves time, so deadlines
 * are met without real waiting. Short real sleeps only give a wrong wake-up the chance to show.
 */
#include "VantrelCore/Platform/Concurrency.hpp"
#include "VantrelCore/Platform/Log.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// Waits for a flag another thread sets, in real time, up to a minute that no
// passing test comes near however loaded the machine (it returns as soon as
// the flag is up).
template <class Predicate>
bool eventuallyThat(Predicate predicate, std::chrono::milliseconds limit = 60'000ms) {
  // The steady clock is not moved when the system time is set, so the limit stays true.
  auto end = std::chrono::steady_clock::now() + limit;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}
bool eventually(const std::atomic<bool>& flag) {
  return eventuallyThat([&] { return flag.load(); });
}

// ---- Channel ----------------------------------------------------------------

TEST(Channel, KeepsOrderAndDrainsAfterFinish) {
  Channel<std::string> channel;
  EXPECT_TRUE(channel.send("a"));
  EXPECT_TRUE(channel.send("b"));
  channel.finish();
  // Finishing closes the sending side only. What was sent before can still be received, and
  // nullopt comes once that is used up.
  EXPECT_FALSE(channel.send("dropped"));
  EXPECT_TRUE(channel.isFinished());
  EXPECT_EQ(channel.receive(), "a");
  EXPECT_EQ(channel.receive(), "b");
  EXPECT_EQ(channel.receive(), std::nullopt);
  EXPECT_EQ(channel.receive(), std::nullopt);
  EXPECT_EQ(channel.tryReceive(), std::nullopt);
}

TEST(Channel, ReceiveWaitsForASenderOrGivesUp) {
  Channel<int> channel;
  EXPECT_EQ(channel.tryReceive(), std::nullopt);
  // A wait that runs out gives nullopt, just like a finished channel. Negative and NaN times must
  // end as well and not wait for a sender that never comes.
  EXPECT_EQ(channel.receive(0.01), std::nullopt);
  EXPECT_EQ(channel.receive(-1.0), std::nullopt);
  EXPECT_EQ(channel.receive(std::nan("")), std::nullopt);
  std::thread sender([&] { channel.send(7); });
  EXPECT_EQ(channel.receive(), 7);
  sender.join();
  std::thread finisher([&] { channel.finish(); });
  EXPECT_EQ(channel.receive(1e300), std::nullopt);  // woken by finish, no overflow
  finisher.join();
}

TEST(Channel, ManyProducersLoseNothingAndKeepEachOnesOrder) {
  Channel<std::pair<int, int>> channel;
  constexpr int producers = 4, perProducer = 2000;
  std::vector<std::thread> threads;
  for (int p = 0; p < producers; ++p)
    threads.emplace_back([&, p] {
      for (int i = 0; i < perProducer; ++i) channel.send({p, i});
    });
  // The channel may be finished only after the producers are joined, since a send after that is
  // refused and the total would fall short.
  std::thread closer([&] {
    for (auto& t : threads) t.join();
    channel.finish();
  });
  std::map<int, int> next;
  int total = 0;
  while (auto item = channel.receive()) {
    // The map starts a producer at 0 and counts up, so its numbers must arrive as 0, 1, 2 and so
    // on. How the producers mix is left open.
    EXPECT_EQ(item->second, next[item->first]++) << "producer " << item->first;
    ++total;
  }
  closer.join();
  EXPECT_EQ(total, producers * perProducer);
}

// ---- SerialExecutor ---------------------------------------------------------

TEST(SerialExecutor, RunsJobsInOrderOnItsOwnThread) {
  SerialExecutor executor;
  std::vector<int> seen;  // touched only on the executor
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(executor.post([&seen, i] { seen.push_back(i); }));
  EXPECT_FALSE(executor.isCurrent());
  EXPECT_TRUE(executor.sync([&] { return executor.isCurrent(); }));
  // The copy is made on the executor behind the hundred posted jobs, so it sees them done and
  // needs no lock.
  auto copy = executor.sync([&] { return seen; });
  ASSERT_EQ(copy.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(copy[static_cast<std::size_t>(i)], i);
}

TEST(SerialExecutor, SyncReturnsValuesAndRethrows) {
  SerialExecutor executor;
  EXPECT_EQ(executor.sync([] { return 42; }), 42);
  EXPECT_THROW(executor.sync([]() -> int { throw std::invalid_argument("bad"); }), std::invalid_argument);
  executor.post([] { throw std::runtime_error("nobody listens"); });  // must not end the executor
  EXPECT_EQ(executor.sync([] { return std::string("still running"); }), "still running");
  // Waiting on itself would hang; it fails instead.
  EXPECT_THROW(executor.sync([&] { executor.sync([] {}); }), std::logic_error);
}

TEST(SerialExecutor, WhatAPostedJobThrowsIsLoggedInItsOwnersCategoryTextPrivate) {
  // The capture is declared outside the block so that it outlives the executor. Leaving the block
  // drains the queue, and the entries are read after that.
  Log::Capture capture;
  {
    SerialExecutor executor(LogCategory::bridge);
    executor.post([] { throw std::runtime_error("cannot open /home/ana/notes.txt"); });
    // A thrown int carries no text, so its log line ends without a colon and a reason.
    executor.post([] { throw 7; });
    // What sync runs goes back to its caller, who handles it: not logged.
    EXPECT_THROW(executor.sync([]() -> int { throw std::invalid_argument("bad"); }), std::invalid_argument);
    EXPECT_EQ(executor.sync([] { return 1; }), 1);
  }
  const std::vector<LogEntry> entries = capture.entries();
  ASSERT_EQ(entries.size(), 2u);
  for (const LogEntry& entry : entries) {
    EXPECT_EQ(entry.category, LogCategory::bridge);
    EXPECT_EQ(entry.level, LogLevel::error);
  }
  EXPECT_EQ(entries[0].message, "a queued job failed: cannot open /home/ana/notes.txt");
  EXPECT_EQ(entries[0].redacted, "a queued job failed: <private>");
  EXPECT_EQ(entries[1].message, "a queued job failed");
}

TEST(SerialExecutor, ShutdownRunsWhatIsQueuedThenRefuses) {
  std::atomic<int> ran{0};
  SerialExecutor executor;
  std::atomic<bool> release{false};
  // This job holds the executor's only thread until release is set, so the ten jobs pile up behind
  // it. They must run whether shutdown starts before or after the release.
  executor.post([&] {
    while (!release.load()) std::this_thread::sleep_for(1ms);
  });
  for (int i = 0; i < 10; ++i) executor.post([&] { ++ran; });
  std::thread stopper([&] { executor.shutdown(); });
  release = true;
  stopper.join();
  EXPECT_EQ(ran.load(), 10);
  EXPECT_FALSE(executor.post([&] { ++ran; }));
  // post can report a refusal with false, but sync owes its caller a value and has to throw.
  EXPECT_THROW(executor.sync([] { return 1; }), std::runtime_error);
  executor.shutdown();  // idempotent
  EXPECT_EQ(ran.load(), 10);
}

TEST(SerialExecutor, DestructorDrainsTheQueue) {
  std::atomic<int> ran{0};
  {
    SerialExecutor executor;
    for (int i = 0; i < 50; ++i) executor.post([&] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 50);
}

// ---- Clocks -----------------------------------------------------------------

TEST(ManualClock, SleepersWakeWhenTimePassesTheirDeadline) {
  ManualClock clock(1000.0);
  std::stop_source never;
  EXPECT_TRUE(clock.sleepUntil(999.0, never.get_token())) << "a past deadline does not sleep";

  std::atomic<bool> woke{false};
  std::atomic<bool> result{false};
  std::thread sleeper([&] {
    result = clock.sleepUntil(1010.0, never.get_token());
    woke = true;
  });
  // Without this wait the clock could move before the thread sleeps, and the check that it has not
  // woken would prove nothing.
  ASSERT_TRUE(clock.waitForSleepers(1));
  clock.advance(5.0);
  std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(woke.load()) << "woke before the deadline";
  EXPECT_EQ(clock.sleepers(), 1);
  // 1000 + 5 + 5 reaches 1010 exactly; the deadline itself is enough to wake the sleeper.
  clock.advance(5.0);
  sleeper.join();
  EXPECT_TRUE(result.load());
  EXPECT_EQ(clock.sleepers(), 0);
  EXPECT_EQ(clock.now(), 1010.0);

  std::thread setter([&] { clock.sleepUntil(2000.0, never.get_token()); });
  ASSERT_TRUE(clock.waitForSleepers(1));
  clock.set(2500.0);
  setter.join();
}

TEST(ManualClock, StopEndsASleepWithFalse) {
  ManualClock clock;
  std::stop_source stop;
  // Starts as true so that the false checked later can only come from the ended sleep.
  std::atomic<bool> result{true};
  std::thread sleeper([&] { result = clock.sleepUntil(clock.now() + 60, stop.get_token()); });
  ASSERT_TRUE(clock.waitForSleepers(1));
  stop.request_stop();
  sleeper.join();
  EXPECT_FALSE(result.load());
  // The stopped sleeper has been taken off the count, so this wait runs out.
  EXPECT_FALSE(clock.waitForSleepers(1, 0.01));
}

TEST(SystemClock, SleepEndsAtTheDeadlineOrAtStop) {
  SystemClock& clock = SystemClock::shared();
  auto wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_NEAR(clock.now(), wall, 5.0);
  std::stop_source stop;
  EXPECT_TRUE(clock.sleepUntil(clock.now() - 1, stop.get_token()));
  EXPECT_TRUE(clock.sleepUntil(clock.now() + 0.02, stop.get_token()));

  std::atomic<bool> result{true};
  auto started = std::chrono::steady_clock::now();
  std::thread sleeper([&] { result = clock.sleepUntil(clock.now() + 3600, stop.get_token()); });
  // This makes it likely that the thread is asleep when the stop comes. If it is not, the result
  // is the same, because a sleep begun after a stop also returns false.
  std::this_thread::sleep_for(20ms);
  stop.request_stop();
  sleeper.join();
  EXPECT_FALSE(result.load());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);

  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_FALSE(clock.sleepUntil(clock.now() + 3600, stopped.get_token()));
}

// ---- CancellableTimer -------------------------------------------------------

TEST(CancellableTimer, FiresOnceTheClockReachesTheDeadline) {
  ManualClock clock(100.0);
  std::atomic<int> fired{0};
  CancellableTimer timer(clock, 110.0, [&] { ++fired; });
  ASSERT_TRUE(clock.waitForSleepers(1));
  clock.advance(9.0);
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(fired.load(), 0);
  clock.advance(1.0);
  EXPECT_TRUE(eventuallyThat([&] { return fired.load() == 1; }));
  // The deadline is now long past, and the action must still have run only once.
  clock.advance(100.0);
  EXPECT_EQ(fired.load(), 1);
}

TEST(CancellableTimer, CancelledOrDestroyedTimersNeverFire) {
  ManualClock clock(0.0);
  std::atomic<int> fired{0};
  {
    CancellableTimer cancelled(clock, 10.0, [&] { ++fired; });
    ASSERT_TRUE(clock.waitForSleepers(1));
    cancelled.cancel();
    cancelled.cancel();  // twice is fine
    clock.advance(20.0);
  }
  {
    CancellableTimer destroyed(clock, 30.0, [&] { ++fired; });
    ASSERT_TRUE(clock.waitForSleepers(1));
  }  // the destructor cancels and joins without the clock moving
  clock.advance(100.0);
  EXPECT_EQ(fired.load(), 0);
  EXPECT_EQ(clock.sleepers(), 0);
}

TEST(CancellableTimer, TheActionMayCancelOrDestroyItsOwnTimer) {
  ManualClock clock(0.0);
  std::atomic<bool> cancelledInside{false};
  std::unique_ptr<CancellableTimer> first;
  // The action reads first, which is assigned only when make_unique returns. The clock stands at 0
  // and the deadline is 1, so the action cannot run before that.
  first = std::make_unique<CancellableTimer>(clock, 1.0, [&] {
    first->cancel();
    cancelledInside = true;
  });

  std::atomic<bool> destroyedInside{false};
  std::mutex ownerMutex;
  std::unique_ptr<CancellableTimer> second;
  {
    // Held while second is assigned, so the action, which takes the same mutex, finds the pointer
    // complete.
    std::lock_guard lock(ownerMutex);
    second = std::make_unique<CancellableTimer>(clock, 1.0, [&] {
      std::lock_guard lock(ownerMutex);
      second.reset();  // its own destructor, on its own thread: must not deadlock
      // The action still uses what it captured after its timer is gone, so the running closure has
      // to outlive the timer object.
      destroyedInside = true;
    });
  }
  ASSERT_TRUE(clock.waitForSleepers(2));
  clock.advance(1.0);
  EXPECT_TRUE(eventually(cancelledInside));
  EXPECT_TRUE(eventually(destroyedInside));
  first.reset();
  // The flag goes up while the action still holds the mutex. Taking it here waits for the action
  // to let go before second is read and the locals go away.
  std::lock_guard lock(ownerMutex);
  EXPECT_EQ(second, nullptr);
}

TEST(CancellableTimer, FiresOnTheSystemClock) {
  std::atomic<bool> fired{false};
  CancellableTimer timer(SystemClock::shared(), SystemClock::shared().now() + 0.01, [&] { fired = true; });
  EXPECT_TRUE(eventually(fired));
}

}  // namespace
}  // namespace vantrel
