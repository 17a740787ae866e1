#pragma once
// Three small decisions around the app's own lifecycle, each with its texts:
// what the updater's last result means for the person, whether quitting
// first asks because notes are being taken, and the launch flags with which
// the host app rehearses outages of its online services and the absence of
// the on-device model.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Notes/Records/ModelAvailability.hpp"
#include "VantrelCore/Platform/Url.hpp"

namespace vantrel {

struct UpdateStatus {
  // Downloaded; installs when the app quits (the version may be empty).
  struct ReadyOnQuit {
    std::string version;
    bool operator==(const ReadyOnQuit&) const = default;
  };
  struct Quiet {
    bool operator==(const Quiet&) const = default;
  };
  struct LastCheckFailed {
    bool operator==(const LastCheckFailed&) const = default;
  };
  // The app must move to the Applications folder first.
  struct NeedsMoving {
    bool operator==(const NeedsMoving&) const = default;
  };
  // The updater could not start in this copy.
  struct DidNotStart {
    bool operator==(const DidNotStart&) const = default;
  };
  using Value = std::variant<ReadyOnQuit, Quiet, LastCheckFailed, NeedsMoving, DidNotStart>;
  Value value = Quiet{};

  UpdateStatus() = default;
  UpdateStatus(ReadyOnQuit v) : value(std::move(v)) {}
  UpdateStatus(Quiet v) : value(v) {}
  UpdateStatus(LastCheckFailed v) : value(v) {}
  UpdateStatus(NeedsMoving v) : value(v) {}
  UpdateStatus(DidNotStart v) : value(v) {}
  bool operator==(const UpdateStatus&) const = default;

  // Ready-on-quit stays whatever happens; else no error, 1001, 4007 and 4008
  // are quiet, 1003 and 1005 need moving, any other code a failed check.
  static UpdateStatus after(std::optional<long long> errorCode, const UpdateStatus& previous);
  // The one line shown (localised); none for quiet while a check may start.
  static std::optional<std::string> line(const UpdateStatus& status, bool canCheck);
};

namespace QuitCheck {

enum class Reason { asked, macEnding, onPurpose };

struct Question {
  std::string title;
  std::string message;
  std::string keep;  // cancels the quit
  std::string quit;
  bool operator==(const Question&) const = default;
};

// "logo", "rlgo", "rrst", "rsdn", "rest", "shut", packed first character high.
const std::set<std::uint32_t>& macEndingCodes();

Reason reason(std::optional<std::uint32_t> quitReasonCode, bool onPurpose);
// Only while notes are taken and the person asked to quit.
bool asks(bool takingNotes, Reason reason);
Question question(bool inPerson);

}  // namespace QuitCheck

namespace OutageDrill {

inline constexpr std::string_view flag = "--outage";
inline constexpr std::string_view noAppleIntelligenceFlag = "--no-apple-intelligence";
// https://127.0.0.1:9/appcast.xml: nothing answers on the discard port.
Url deadFeedURL();

struct Failure {
  // Every online service answers with this status (500...599).
  struct ServerError {
    int status = 500;
    bool operator==(const ServerError&) const = default;
  };
  // Every online service refuses the connection.
  struct NoReply {
    bool operator==(const NoReply&) const = default;
  };
  using Value = std::variant<ServerError, NoReply>;
  Value value = NoReply{};
  Failure() = default;
  Failure(ServerError v) : value(v) {}
  Failure(NoReply v) : value(v) {}
  bool operator==(const Failure&) const = default;
};

// After the first "--outage": a decimal 500...599 (optional sign) gives that
// server error; anything else, or nothing, no reply. None without the flag.
std::optional<Failure> failure(const std::vector<std::string>& in);
bool hidesAppleIntelligence(const std::vector<std::string>& in);
// needsAppleIntelligence when hidden; else unchanged.
ModelAvailability availability(const ModelAvailability& availability, bool hidden);
// The log line of the drill (not localised).
std::string logLine(const Failure& failure);

}  // namespace OutageDrill

}  // namespace vantrel
