#include "VantrelCore/Calls/CallTap.hpp"

#include <algorithm>

#include "VantrelCore/Calls/Records/CallDetector.hpp"
#include "VantrelCore/Calls/Records/NeverACall.hpp"
#include "VantrelCore/Platform/DottedNames.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

bool belongs(const std::string& bundleID, std::string_view callApp, const std::string& loweredApp) {
  const std::string lowered = Text::lowercased(bundleID);
  return DottedNames::isOrUnderPrefix(lowered, loweredApp) || CallDetector::callApp(bundleID) == callApp;
}

}  // namespace

CallTapScope CallTapScope::choose(std::string_view callApp, const std::vector<CallAudioProcess>& processes,
                                  const std::optional<std::string>& ownBundleID) {
  // Plain text order; canonically equal identifiers are one.
  const auto plainLess = [](const std::string& a, const std::string& b) { return Text::plainCompare(a, b) < 0; };
  std::set<std::string, decltype(plainLess)> ids(plainLess);
  ids.emplace(callApp);
  const std::string loweredApp = Text::lowercased(callApp);
  for (const auto& process : processes) {
    if (!process.bundleID || process.bundleID->empty()) return {Processes{"a process has no bundle ID"}};
    if (!belongs(*process.bundleID, callApp, loweredApp)) {
      return {Processes{*process.bundleID + " is not named after " + std::string(callApp)}};
    }
    ids.insert(*process.bundleID);
  }
  const std::optional<std::string> loweredOwn =
      ownBundleID ? std::optional(Text::lowercased(*ownBundleID)) : std::nullopt;
  for (const auto& id : ids) {
    if (NeverACall::matches(id) || (loweredOwn && Text::lowercased(id) == *loweredOwn)) {
      return {Processes{id + " is never a call"}};
    }
  }
  return {BundleIDs{{ids.begin(), ids.end()}}};
}

bool CallTapCoverage::isOutgrown(const std::vector<CallAudioProcess>& by) const {
  return std::any_of(by.begin(), by.end(), [&](const CallAudioProcess& process) {
    if (processes.contains(process.objectID)) return false;
    return !(process.bundleID && bundleIDs.contains(*process.bundleID));
  });
}

bool CallTapWatch::silentBetweenWords(std::string_view bundleID) {
  static const std::set<std::string, std::less<>> silentApps{"com.hnc.Discord"};
  return silentApps.contains(bundleID);
}

CallTapWatch::Action CallTapWatch::look(Date now, Date callTapSince, std::optional<Date> callTapLastSound,
                                        bool speakersSpeaking, const std::function<bool()>& callAppPlaying,
                                        const std::function<bool()>& othersPlaying) {
  speaking_.push_back(speakersSpeaking);
  if (speaking_.size() > window) speaking_.erase(speaking_.begin(), speaking_.end() - window);
  if (usingSpeakers_) return Action::none;

  const Date reference = callTapLastSound && *callTapLastSound > callTapSince ? *callTapLastSound : callTapSince;
  if (callTapLastSound && now - *callTapLastSound < quietLimit) {
    restarts_ = 0;
    restartedAt_.reset();
  }
  if (now - reference < quietLimit) return Action::none;

  const auto speechLooks = static_cast<std::size_t>(std::count(speaking_.begin(), speaking_.end(), true));
  bool speakersCase = false;
  if (speechLooks >= speakingLooks && !othersPlaying()) {
    speakersCase = true;
  } else if (silentBetweenWords_ || !callAppPlaying()) {
    return Action::none;
  }

  if (restartedAt_) {
    const double wait = speakersCase || restarts_ < 2 ? retryAfter : retryEvery;
    if (now - *restartedAt_ < wait) return Action::none;
  }
  if (speakersCase && restarts_ > 0) {
    usingSpeakers_ = true;
    return Action::useSpeakers;
  }
  ++restarts_;
  restartedAt_ = now;
  return speakersCase ? Action::restartCallTap : Action::restartBoth;
}

}  // namespace vantrel
