#pragma once
// Turns the host app's periodic looks at the apps that use the microphone
// into call started, ended and resumed events.
//
// A call is an app that uses the microphone and plays audio for `settle`
// seconds; it ends once its app has been missing from the microphone for
// `grace` seconds; a call saved in a snapshot resumes, instead of starting
// anew, when the same app comes back within `resumeWindow` of the snapshot.
// Apps that are NeverACall are left out of every look.
//
// A plain value owned by the caller, who serialises its calls; every instant
// is an argument (seconds since 1970), so a script of looks repeats exactly.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Calls/Records/CallSnapshot.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

// One app seen using the microphone at one look.
struct MicUser {
  std::string bundleID{};
  std::string name{};
  bool playing = false;  // also playing audio at this look

  bool operator==(const MicUser&) const = default;
};

struct CallDetector {
  static constexpr double settle = 2;
  static constexpr double grace = 3;
  static constexpr double resumeWindow = 60;
  static constexpr const char* faceTime = "com.apple.FaceTime";

  struct Started {
    OngoingCall call;
    bool operator==(const Started&) const = default;
  };
  struct Ended {
    OngoingCall call;
    Date at = 0;  // the first look at which its app was missing
    bool operator==(const Ended&) const = default;
  };
  // The snapshot's call, with its first start.
  struct Resumed {
    OngoingCall call;
    bool operator==(const Resumed&) const = default;
  };
  using Change = std::variant<Started, Ended, Resumed>;

  // Idle: no call, nothing settling, nothing to resume.
  CallDetector() = default;
  // `resuming` may resume while 0 <= now - seenAt <= resumeWindow; an older
  // snapshot, or one stamped after `now`, is dropped. No call runs either
  // way: a resumed call is reported by a later look.
  CallDetector(const std::optional<CallSnapshot>& resuming, Date now);

  bool operator==(const CallDetector&) const = default;

  const std::optional<OngoingCall>& call() const { return call_; }
  bool isResumePending() const { return resumable_.has_value(); }
  // The running call seen at `at`; nothing without a call.
  std::optional<CallSnapshot> snapshot(Date at) const;

  // One look: the microphone's users in any order (maybe none) at `at`. At
  // most one change.
  std::optional<Change> observe(const std::vector<MicUser>& users, Date at);

  // The app whose call a system call daemon carries: FaceTime for
  // identifiers beginning (case-sensitively) with com.apple.avconferenced,
  // com.apple.TelephonyUtilities, com.apple.telephonyutilities or
  // com.apple.callservicesd; nothing otherwise.
  static std::optional<std::string> callApp(std::string_view forDaemon);

 private:
  // Whether a snapshot seen at `seenAt` may still resume at `now`.
  static bool mayResume(Date seenAt, Date now);

  std::optional<OngoingCall> call_{};
  // An app that looks like a call but has not lasted `settle` yet; its
  // start is the look at which it was first picked.
  std::optional<OngoingCall> candidate_{};
  // While a call runs: the first look at which its app was missing.
  std::optional<Date> lostAt_{};
  std::optional<CallSnapshot> resumable_{};
};

}  // namespace vantrel
