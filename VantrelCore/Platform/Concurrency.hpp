#pragma once
// The concurrency the bridge needs: an unbounded closable channel (an
// asynchronous stream), a serial executor (an actor), an injectable clock
// and a cancellable timer.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <thread>
#include <type_traits>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Log.hpp"

namespace vantrel {

// Unbounded, thread-safe, finishable. send after finish is dropped;
// receive returns what is buffered, then nothing once finished.
template <class T>
class Channel {
 public:
  // false when the channel was already finished (the value is dropped).
  bool send(T value) {
    {
      std::lock_guard lock(mutex_);
      if (finished_) return false;
      items_.push_back(std::move(value));
    }
    ready_.notify_one();
    return true;
  }
  void finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    ready_.notify_all();
  }
  // Blocks until a value arrives or the channel is finished and drained.
  std::optional<T> receive() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !items_.empty() || finished_; });
    if (items_.empty()) return std::nullopt;
    T value = std::move(items_.front());
    items_.pop_front();
    return value;
  }
  // Like receive, but gives up at the stop request or after `seconds`.
  std::optional<T> receive(double seconds) {
    // A NaN, negative or enormous wait must not overflow the clock's arithmetic.
    if (!(seconds > 0)) seconds = 0;
    if (seconds > 1e6) seconds = 1e6;
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)),
                    [&] { return !items_.empty() || finished_; });
    if (items_.empty()) return std::nullopt;
    T value = std::move(items_.front());
    items_.pop_front();
    return value;
  }
  std::optional<T> tryReceive() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    T value = std::move(items_.front());
    items_.pop_front();
    return value;
  }
  bool isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<T> items_;
  bool finished_ = false;
};

// Runs posted jobs one after another on its own thread, in posting order.
// Jobs posted after shutdown are dropped. The destructor runs what is queued,
// then joins. What a posted job throws has nobody to go to: it is logged in
// the owner's category (its text private) and the next job runs.
class SerialExecutor {
 public:
  explicit SerialExecutor(LogCategory failures = LogCategory::app);
  ~SerialExecutor();
  SerialExecutor(const SerialExecutor&) = delete;
  SerialExecutor& operator=(const SerialExecutor&) = delete;

  // false when the executor is shut down.
  bool post(std::function<void()> job);
  // Runs `job` on the executor and waits for its result (rethrows its
  // exception). Must not be called from the executor's own thread.
  template <class F>
  auto sync(F job) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    // Waiting on our own queue from inside a job would never return.
    if (isCurrent()) throw std::logic_error("sync called from the executor's own thread");
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(job));
    auto future = task->get_future();
    if (!post([task] { (*task)(); })) throw std::runtime_error("executor is shut down");
    return future.get();
  }
  bool isCurrent() const;  // called from the executor's thread
  // Runs what is queued, refuses new jobs, joins. Idempotent.
  void shutdown();

 private:
  const LogCategory failures_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread::id threadId_;
  std::thread thread_;
};

// Every clock read of the bridge goes through a Clock so timers can be
// tested without sleeping.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date now() const = 0;
  // Blocks until now() >= deadline (true) or a stop is requested (false).
  virtual bool sleepUntil(Date deadline, std::stop_token stop) = 0;
};

class SystemClock final : public Clock {
 public:
  Date now() const override;
  bool sleepUntil(Date deadline, std::stop_token stop) override;
  static SystemClock& shared();
};

// A clock that moves only when told to; sleepers wake when it passes their deadline.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(Date start = 1'700'000'000.0);
  Date now() const override;
  bool sleepUntil(Date deadline, std::stop_token stop) override;
  void advance(double seconds);
  void set(Date date);
  // Number of threads currently sleeping (lets tests wait until a timer is armed).
  int sleepers() const;
  // Blocks until at least `count` threads sleep or `seconds` of real time pass.
  bool waitForSleepers(int count, double seconds = 5.0) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable_any changed_;
  Date now_;
  int sleepers_ = 0;
};

// Fires `action` once on its own thread when the clock reaches `deadline`,
// unless cancelled first. The destructor cancels and joins.
class CancellableTimer {
 public:
  CancellableTimer(Clock& clock, Date deadline, std::function<void()> action);
  ~CancellableTimer();
  CancellableTimer(const CancellableTimer&) = delete;
  CancellableTimer& operator=(const CancellableTimer&) = delete;
  void cancel();  // never blocks on the action; safe from inside the action

 private:
  std::jthread thread_;
};

}  // namespace vantrel
