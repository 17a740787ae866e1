/*
 * Sorts captured usage figures into current, old or not shown by their age, and supplies the texts
 * and visibility rules around the readout. Old figures carry a ready-made age phrase, the form of
 * text that the help and spoken sentences take as their age. Nothing here reads the clock: the
 * caller passes the time in.
 */
#include "VantrelCore/Integrations/UsageReadout.hpp"

#include <vector>

#include "VantrelCore/Sessions/SessionCardText.hpp"

namespace vantrel {

namespace UsageConnectionText {

std::string missingBinary() { return Localized::text("Vantrel can't find its hook binary."); }

std::string describe(const std::exception& error) { return error.what(); }

std::string describeUnknown() { return Localized::text("The operation couldn't be completed."); }

}  // namespace UsageConnectionText

namespace UsageReadout {

Freshness freshness(std::optional<Date> capturedAt, Date now) {
  if (!capturedAt) return Freshness::None{};
  const double age = now - *capturedAt;
  // Ages are in seconds: 1800 still counts as current, 1801 is old, and from 43200 on nothing is
  // shown.
  if (age >= trustWindow) return Freshness::None{};
  if (age <= staleAfter) return Freshness::Current{};  // also a capture time in the future
  // A NaN age fails both comparisons above, so it has to be caught here or it would come out as
  // old.
  if (!(age > staleAfter)) return Freshness::None{};   // NaN: nothing to trust
  return Freshness::Old{AgoPhrase::since(*capturedAt, now)};
}

const std::string& currentHelp() {
  return Localized::kept(
      "Claude usage: how much of your 5-hour and weekly limits you've used. It updates each time Claude Code "
      "answers in a terminal.");
}

std::string oldHelp(const std::string& age) {
  return Localized::format(
      "Claude usage from %@. It only updates while Claude Code runs in a terminal; the Claude app doesn't send "
      "it. Click to open a terminal with Claude Code.",
      {age});
}

std::string spoken(std::optional<long long> fiveHour, std::optional<long long> weekly,
                   const std::optional<std::string>& age) {
  std::vector<std::string> parts;
  if (fiveHour) parts.push_back(Localized::format("5-hour limit %lld%% used", {*fiveHour}));
  if (weekly) parts.push_back(Localized::format("weekly limit %lld%% used", {*weekly}));
  std::string joined;
  // The separator goes only between parts, so a lone figure has no stray comma. With neither
  // figure the joined text is empty and the sentence has nothing after its colon.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += parts[i];
  }
  if (age) return Localized::format("Claude usage: %@, as of %@", {joined, *age});
  return Localized::format("Claude usage: %@", {joined});
}

const std::string& stoppedSentence() {
  return Localized::kept("Claude usage stopped updating: another tool replaced Vantrel's link to it.");
}

const std::string& restoreButton() { return Localized::kept("Restore"); }

bool showsStopped(bool wanted, UsageConnectionState connection) {
  return wanted && connection == UsageConnectionState::replaced;
}

bool showsLine(bool wanted, bool somethingWaits) { return wanted && !somethingWaits; }

}  // namespace UsageReadout

}  // namespace vantrel
