#pragma once
// A ManualClock that can be frozen: every thread that reads the time (the
// socket server's accept thread, under the server's lock; the bridge's
// executor) stops at its next read until the clock is thawed, as in a stopped
// host app whose socket keeps taking connections into its backlog.
#include <condition_variable>
#include <mutex>

#include "VantrelCore/Platform/Concurrency.hpp"

namespace vantrel::testing {

class FreezableClock final : public Clock {
 public:
  explicit FreezableClock(ManualClock& inner) : inner_(inner) {}
  Date now() const override {
    std::unique_lock lock(mutex_);
    thawed_.wait(lock, [&] { return !frozen_; });
    return inner_.now();
  }
  bool sleepUntil(Date deadline, std::stop_token stop) override { return inner_.sleepUntil(deadline, stop); }
  void freeze() {
    std::lock_guard lock(mutex_);
    frozen_ = true;
  }
  void thaw() {
    {
      std::lock_guard lock(mutex_);
      frozen_ = false;
    }
    thawed_.notify_all();
  }

 private:
  ManualClock& inner_;
  mutable std::mutex mutex_;
  mutable std::condition_variable thawed_;
  bool frozen_ = false;
};

}  // namespace vantrel::testing
