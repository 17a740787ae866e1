/*
 * Merges a meeting's turns, jots, pauses and language switches into one list sorted by time, and
 * words the labels for pauses and switches. The dividers are worked out first, because their times
 * are also handed to the building of turns as breaks. The four kinds are then appended one after
 * another and sorted once at the end. `spoken` searches such a list and relies on its time order.
 */
#include "VantrelCore/Meetings/MeetingTimeline.hpp"

#include <algorithm>

#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"
#include "VantrelCore/Meetings/MeetingEcho.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Notes/Records/MeetingTimeOrder.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel::MeetingTimeline {

namespace {

// Orders entries of one time: a divider, then speech, a jot, a pause.
int rank(const Entry& entry) {
  return std::visit(
      [](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, Language>) return -1;
        if constexpr (std::is_same_v<T, Speech>) return 0;
        if constexpr (std::is_same_v<T, Jot>) return 1;
        return 2;
      },
      entry.value);
}

// The language code of an identifier, else the identifier itself.
std::string dividerKey(const std::string& language) {
  // Identifiers that share a code compare equal in `dividers`, so a switch between them adds no
  // divider.
  return CallLanguage::code(language).value_or(language);
}

}  // namespace

double Entry::at() const {
  return std::visit(
      [](const auto& e) -> double {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, Speech>) return e.segment.start;
        if constexpr (std::is_same_v<T, Jot>) return e.jot.at;
        if constexpr (std::is_same_v<T, Pause>) return e.pause.start;
        if constexpr (std::is_same_v<T, Language>) return e.listening.from;
      },
      value);
}

std::vector<MeetingListening> dividers(const MeetingRecord& of) {
  std::vector<MeetingListening> result;
  bool seenMe = false;
  bool seenThem = false;
  std::optional<std::string> lastKey;
  for (const auto& listening : of.listenings()) {
    // A reference, so that setting `seen` below marks the flag of this speaker's own side.
    bool& seen = listening.speaker == MeetingSpeaker::me ? seenMe : seenThem;
    if (!seen) {
      seen = true;
      continue;
    }
    std::string key = dividerKey(listening.language);
    // Both sides share `lastKey`. If both start in English and then each switches to Spanish, the
    // first switch gives a divider and the second is dropped.
    if (lastKey && *lastKey == key) continue;
    lastKey = std::move(key);
    result.push_back(listening);
  }
  return result;
}

std::vector<Entry> entries(const MeetingRecord& of, std::optional<int> longest) {
  const std::vector<MeetingListening> shownDividers = dividers(of);
  std::vector<double> breaks;
  breaks.reserve(shownDividers.size());
  for (const auto& divider : shownDividers) breaks.push_back(divider.from);

  std::vector<Entry> result;
  // Echoes go before the turns are formed, so an echoed line never becomes part of a turn.
  for (auto& turn : MeetingFiles::turns(MeetingEcho::removingEchoes(of.segments()), breaks, longest)) {
    // Asked before the next line moves `turn` away.
    const bool marked = of.isMarked(turn);
    result.emplace_back().value.emplace<Speech>(Speech{std::move(turn), marked});
  }
  for (const auto& jot : of.jots()) result.emplace_back().value.emplace<Jot>(Jot{jot});
  for (const auto& pause : of.pauses()) result.emplace_back().value.emplace<Pause>(Pause{pause});
  for (const auto& divider : shownDividers) result.emplace_back().value.emplace<Language>(Language{divider});

  // Entries neither of which is earlier fall back to `rank`: a divider (-1) and a pause (2) both
  // at 300 seconds come out divider first. The sort is stable, so two jots of one time keep their
  // record order.
  std::stable_sort(result.begin(), result.end(), [](const Entry& a, const Entry& b) {
    const double x = a.at();
    const double y = b.at();
    if (MeetingTimeOrder::earlier(x, y)) return true;
    if (MeetingTimeOrder::earlier(y, x)) return false;
    return rank(a) < rank(b);
  });
  return result;
}

std::vector<Entry> shown(const MeetingRecord& of) { return entries(of, longestShown); }

std::optional<std::size_t> spoken(double at, const std::vector<Entry>& in) {
  std::optional<std::size_t> first;
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (!in[i].isSpeech()) continue;
    if (!first) first = i;
    // The start is rounded down: with turns at 10.4 and 65.8, second 65 already gives the second
    // turn. Second 3 lies before both and gives the first through the fallback below.
    if (std::floor(in[i].at()) <= at) last = i;
  }
  return last ? last : first;
}

std::string pauseLabel(const MeetingPause& pause, const Clock& clock) {
  // A pause without an end is still running, so only its start can be told.
  if (!pause.end) return Localized::format("Paused from %@", {clock(pause.start)});
  return Localized::format("Paused %@\u2013%@", {clock(pause.start), clock(*pause.end)});
}

std::string languageLabel(const MeetingListening& listening, const Clock& clock) {
  const std::string name = CallLanguageFollow::shownName(listening.language).value_or(listening.language);
  return Localized::format("%@ from %@", {name, clock(listening.from)});
}

}  // namespace vantrel::MeetingTimeline
