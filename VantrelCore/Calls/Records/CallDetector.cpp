#include "VantrelCore/Calls/Records/CallDetector.hpp"

#include <algorithm>

#include "VantrelCore/Calls/Records/NeverACall.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// A user kept for the look, with its identifier in the form that sorts by
// plain text order (composed, then bytes).
struct Kept {
  const MicUser* user;
  std::string order;
};

std::vector<Kept> keptUsers(const std::vector<MicUser>& users) {
  std::vector<Kept> kept;
  kept.reserve(users.size());
  for (const auto& user : users) {
    if (!NeverACall::matches(user.bundleID)) kept.push_back({&user, Text::nfc(user.bundleID)});
  }
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.order < b.order; });
  return kept;
}

}  // namespace

bool CallDetector::mayResume(Date seenAt, Date now) {
  const double age = now - seenAt;
  return age >= 0 && age <= resumeWindow;
}

CallDetector::CallDetector(const std::optional<CallSnapshot>& resuming, Date now) {
  if (resuming && mayResume(resuming->seenAt, now)) resumable_ = resuming;
}

std::optional<CallSnapshot> CallDetector::snapshot(Date at) const {
  if (!call_) return std::nullopt;
  return CallSnapshot{*call_, at};
}

std::optional<CallDetector::Change> CallDetector::observe(const std::vector<MicUser>& users, Date at) {
  const std::vector<Kept> kept = keptUsers(users);
  const auto has = [](const std::vector<const MicUser*>& list, const std::string& bundleID) {
    return std::any_of(list.begin(), list.end(), [&](const MicUser* user) { return user->bundleID == bundleID; });
  };

  if (call_) {
    const bool present = std::any_of(kept.begin(), kept.end(),
                                     [&](const Kept& k) { return k.user->bundleID == call_->bundleID; });
    if (present) {
      lostAt_.reset();
      return std::nullopt;
    }
    if (!lostAt_) lostAt_ = at;
    if (at - *lostAt_ >= grace) {
      Ended ended{*call_, *lostAt_};
      call_.reset();
      lostAt_.reset();
      candidate_.reset();
      return ended;
    }
    return std::nullopt;
  }

  if (resumable_ && !mayResume(resumable_->seenAt, at)) resumable_.reset();

  std::vector<const MicUser*> candidates;
  std::vector<const MicUser*> playing;
  for (const auto& k : kept) {
    if (k.user->playing) playing.push_back(k.user);
    if (k.user->playing || (resumable_ && k.user->bundleID == resumable_->call.bundleID)) candidates.push_back(k.user);
  }

  if (candidate_ && has(candidates, candidate_->bundleID)) {
    if (at - candidate_->startedAt < settle) return std::nullopt;
    OngoingCall settled = std::move(*candidate_);
    candidate_.reset();
    if (resumable_ && resumable_->call.bundleID == settled.bundleID) {
      call_ = resumable_->call;
      resumable_.reset();
      return Resumed{*call_};
    }
    resumable_.reset();  // another app's call ends a pending resume
    call_ = std::move(settled);
    return Started{*call_};
  }

  const MicUser* picked = nullptr;
  if (resumable_) {
    const auto it = std::find_if(candidates.begin(), candidates.end(),
                                 [&](const MicUser* user) { return user->bundleID == resumable_->call.bundleID; });
    if (it != candidates.end()) picked = *it;
  }
  if (!picked && !playing.empty()) picked = playing.front();
  if (picked) {
    candidate_ = OngoingCall{.bundleID = picked->bundleID, .appName = picked->name, .startedAt = at};
  } else {
    candidate_.reset();
  }
  return std::nullopt;
}

std::optional<std::string> CallDetector::callApp(std::string_view forDaemon) {
  constexpr std::string_view daemons[] = {"com.apple.avconferenced", "com.apple.TelephonyUtilities",
                                          "com.apple.telephonyutilities", "com.apple.callservicesd"};
  for (const auto prefix : daemons) {
    if (forDaemon.starts_with(prefix)) return std::string(faceTime);
  }
  return std::nullopt;
}

}  // namespace vantrel
