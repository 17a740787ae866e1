#pragma once
// The call tap: the capture of the audio that the call app itself plays,
// which carries the other side of a call.
//
// - CallTapScope: whether the tap follows bundle identifiers (the call app
//   and its own processes, later ones included) or the process objects the
//   host app found, with the reason.
// - CallTapCoverage: what a running tap covers, and whether new audio
//   processes have outgrown it.
// - CallTapWatch: one look at a time during a call, whether to restart the
//   tap, restart the microphone with it, or give up on the tap and take the
//   other side from the speakers.
//
// Plain values owned by the host app; every instant is an argument.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

// One audio process object of the system that may belong to the call.
struct CallAudioProcess {
  std::uint32_t objectID = 0;
  std::optional<std::string> bundleID{};

  bool operator==(const CallAudioProcess&) const = default;
};

struct CallTapScope {
  // Tap every process of these identifiers: sorted, no duplicates, the call
  // app among them.
  struct BundleIDs {
    std::vector<std::string> ids;
    bool operator==(const BundleIDs&) const = default;
  };
  // Tap the process objects themselves; `why` says why identifiers were not
  // used, for the host app's log.
  struct Processes {
    std::string why;
    bool operator==(const Processes&) const = default;
  };
  std::variant<BundleIDs, Processes> value;

  bool operator==(const CallTapScope&) const = default;

  // A process belongs to the call when its identifier, ignoring case, is the
  // call app's or begins with it and "."; or when it is a system call daemon
  // whose call app (CallDetector::callApp) is the call app. A process without
  // an identifier, one that does not belong, and an identifier that is never
  // a call or is the host app's own (`ownBundleID`, ignoring case) each make
  // the scope `Processes`.
  static CallTapScope choose(std::string_view callApp, const std::vector<CallAudioProcess>& processes,
                             const std::optional<std::string>& ownBundleID);
};

struct CallTapCoverage {
  std::set<std::string> bundleIDs{};       // empty for a tap of process objects
  std::set<std::uint32_t> processes{};     // the audio objects covered

  bool operator==(const CallTapCoverage&) const = default;

  // Whether a process is covered neither by its object nor by its exact
  // bundle identifier (false for no processes).
  bool isOutgrown(const std::vector<CallAudioProcess>& by) const;
};

struct CallTapWatch {
  static constexpr std::size_t window = 10;        // looks of the speakers remembered
  static constexpr std::size_t speakingLooks = 5;  // of them with speech: the speakers speak
  static constexpr double quietLimit = 10;         // s the tap may stay quiet
  static constexpr double retryAfter = 20;         // s after a restart (first restarts)
  static constexpr double retryEvery = 60;         // s after later restarts of the call app case

  enum class Action { none, restartCallTap, restartBoth, useSpeakers };

  // Call apps that play nothing between words, so a quiet tap is normal
  // for them (compared exactly).
  static bool silentBetweenWords(std::string_view bundleID);

  explicit CallTapWatch(bool silentBetweenWords) : silentBetweenWords_(silentBetweenWords) {}

  bool operator==(const CallTapWatch&) const = default;

  // One look during the call. `callTapSince`: when the current tap started;
  // `callTapLastSound`: the tap's last sound. The two questions are asked
  // only when the decision needs them, at most once each, `othersPlaying`
  // first. After `useSpeakers` every look only records the speakers.
  Action look(Date now, Date callTapSince, std::optional<Date> callTapLastSound, bool speakersSpeaking,
              const std::function<bool()>& callAppPlaying, const std::function<bool()>& othersPlaying);

  // Restarts asked since the tap last carried sound.
  int restarts() const { return restarts_; }
  bool usingSpeakers() const { return usingSpeakers_; }
  bool silentBetweenWords() const { return silentBetweenWords_; }

 private:
  std::vector<bool> speaking_{};  // oldest first, at most `window`
  std::optional<Date> restartedAt_{};
  int restarts_ = 0;
  bool usingSpeakers_ = false;
  bool silentBetweenWords_ = false;
};

}  // namespace vantrel
