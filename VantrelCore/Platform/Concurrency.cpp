#include "VantrelCore/Platform/Concurrency.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vantrel {

// ---- SerialExecutor ---------------------------------------------------------

SerialExecutor::SerialExecutor(LogCategory failures) : failures_(failures) {
  thread_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    threadId_ = std::this_thread::get_id();
    for (;;) {
      ready_.wait(lock, [&] { return !jobs_.empty() || stopping_; });
      if (jobs_.empty()) return;  // stopping, and everything queued has run
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      // A posted job has no one to report to; sync() carries its own.
      try {
        job();
      } catch (const std::exception& error) {
        Log::error(failures_, "a queued job failed: %{private}s", {error.what()});
      } catch (...) {
        Log::error(failures_, "a queued job failed");
      }
      job = nullptr;  // captured state dies off the lock, like the job itself
      lock.lock();
    }
  });
}

SerialExecutor::~SerialExecutor() {
  if (isCurrent()) {
    // Destroyed by one of its own jobs: joining would wait for ourselves.
    // The owner must not do this while jobs are still queued behind it.
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    if (thread_.joinable()) thread_.detach();
    return;
  }
  shutdown();
}

bool SerialExecutor::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
  return true;
}

bool SerialExecutor::isCurrent() const {
  std::lock_guard lock(const_cast<std::mutex&>(mutex_));
  return threadId_ == std::this_thread::get_id();
}

void SerialExecutor::shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  // From a job of its own the queue still drains; the owner joins later.
  if (isCurrent()) return;
  if (thread_.joinable()) thread_.join();
}

// ---- SystemClock ------------------------------------------------------------

namespace {

// Longest single wait: the wall clock can be set while we sleep, so the
// deadline is checked again at least this often.
constexpr double longestWait = 60.0;

}  // namespace

Date SystemClock::now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool SystemClock::sleepUntil(Date deadline, std::stop_token stop) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  for (;;) {
    if (stop.stop_requested()) return false;
    double remaining = deadline - now();
    if (!(remaining > 0)) return true;
    auto wait = std::chrono::duration<double>(std::min(remaining, longestWait));
    wake.wait_for(lock, stop, std::chrono::duration_cast<std::chrono::nanoseconds>(wait), [] { return false; });
  }
}

SystemClock& SystemClock::shared() {
  static SystemClock clock;
  return clock;
}

// ---- ManualClock ------------------------------------------------------------

ManualClock::ManualClock(Date start) : now_(start) {}

Date ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

bool ManualClock::sleepUntil(Date deadline, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  if (now_ >= deadline) return true;
  if (stop.stop_requested()) return false;
  ++sleepers_;
  changed_.notify_all();
  changed_.wait(lock, stop, [&] { return now_ >= deadline; });
  --sleepers_;
  bool reached = now_ >= deadline;
  changed_.notify_all();
  return reached;
}

void ManualClock::advance(double seconds) {
  {
    std::lock_guard lock(mutex_);
    now_ += seconds;
  }
  changed_.notify_all();
}

void ManualClock::set(Date date) {
  {
    std::lock_guard lock(mutex_);
    now_ = date;
  }
  changed_.notify_all();
}

int ManualClock::sleepers() const {
  std::lock_guard lock(mutex_);
  return sleepers_;
}

bool ManualClock::waitForSleepers(int count, double seconds) const {
  std::unique_lock lock(mutex_);
  double bounded = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 1e6) : 1e6;
  return changed_.wait_for(lock, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::duration<double>(bounded)),
                           [&] { return sleepers_ >= count; });
}

// ---- CancellableTimer -------------------------------------------------------

namespace {
// The timer whose thread this is, so a timer destroyed by its own action
// knows not to join itself.
thread_local const CancellableTimer* runningTimer = nullptr;
}  // namespace

CancellableTimer::CancellableTimer(Clock& clock, Date deadline, std::function<void()> action)
    : thread_([self = this, &clock, deadline, action = std::move(action)](std::stop_token stop) {
        runningTimer = self;
        if (clock.sleepUntil(deadline, stop) && !stop.stop_requested()) action();
        runningTimer = nullptr;
      }) {}

CancellableTimer::~CancellableTimer() {
  thread_.request_stop();
  if (runningTimer == this) {
    // The action is destroying its own timer: the thread owns everything it
    // still touches, so it may finish on its own.
    runningTimer = nullptr;
    thread_.detach();
  } else if (thread_.joinable()) {
    thread_.join();
  }
}

void CancellableTimer::cancel() { thread_.request_stop(); }

}  // namespace vantrel
