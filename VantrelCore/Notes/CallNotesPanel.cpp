#include "VantrelCore/Notes/CallNotesPanel.hpp"

#include <algorithm>
#include <limits>

#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"
#include "VantrelCore/Meetings/MeetingEcho.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Meetings/MeetingTimeline.hpp"
#include "VantrelCore/Notes/NumberedTranscript.hpp"
#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::CallNotesPanel {

namespace {

// Seconds before the window's first line within which earlier lines join it,
// so echo removal sees the lines it compares with.
constexpr double kEchoReach = 2.5;

}  // namespace

std::optional<std::string> Todos::moreLine() const {
  if (more < 1) return std::nullopt;
  return Localized::format("+%lld more", {more});
}

const std::string& headsUp() { return Localized::kept("Heads up: I'm taking notes of this call. No recording is kept."); }
const std::string& roomHeadsUp() {
  return Localized::kept("Let everyone in the room know you're taking notes. No audio is kept.");
}
const std::string& stoppedBySleep() { return Localized::kept("Stopped when the Mac went to sleep."); }
const std::string& tooLittleSaid() { return Localized::kept("Not enough was said for notes"); }
const std::string& notesLater() { return Localized::kept("Call saved, notes later"); }

bool showsHeadsUp(Date notesSince, Date now) { return now - notesSince < headsUpWindow; }

// The phase alone does not settle it: a pause is read separately from pausedSince(), so both have
// to be asked.
bool offersMark(const MeetingNotesFlow& flow) {
  return flow.phase().is<MeetingNotesFlow::Phase::Recording>() && !flow.pausedSince();
}

std::string marked() {
  return Localized::format("Marked the last %lld seconds", {static_cast<long long>(MeetingRecord::markReach)});
}

std::optional<std::string> jotted(long long count) {
  if (count < 1) return std::nullopt;
  return Localized::format("%lld jotted", {count});
}

std::string clock(double seconds) { return MeetingFiles::clock(seconds); }

std::vector<Line> recentLines(const MeetingRecord& of, long long count) {
  const std::vector<MeetingSegment>& segments = of.segments();
  if (count < 1 || segments.empty()) return {};
  // The cap keeps n * 3 below from overflowing when a caller passes a huge count to mean
  // "everything".
  const auto n = static_cast<std::size_t>(std::min<long long>(count, std::numeric_limits<long long>::max() / 3));
  // Three times the lines wanted, since echo removal may take some away: for 4 lines the last 12
  // segments are read. When more than two thirds of them are echoes, fewer than n lines can come
  // back.
  const std::size_t span = std::min(n * 3, segments.size());

  // The window, widened backwards by the lines that end near its first start.
  std::size_t first = segments.size() - span;
  // Taken from the first start before widening, and not moved by it. With a start of 100 the limit
  // is 97.5: an earlier line ending at 98 joins, and the first one ending before 97.5 stops the
  // walk.
  const double limit = segments[first].start - kEchoReach;
  while (first > 0 && !(segments[first - 1].end < limit)) --first;
  const std::vector<MeetingSegment> window(segments.begin() + static_cast<std::ptrdiff_t>(first), segments.end());
  std::vector<MeetingSegment> kept = MeetingEcho::removingEchoes(window);
  // Cut only after echo removal: the extra lines were there to compare with, and just the newest n
  // are shown.
  if (kept.size() > n) kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(n));

  // Labels run parallel to `kept`, so they are asked for once its lines are final.
  const std::vector<std::string> speakers = of.labels(kept);
  std::vector<Line> lines;
  lines.reserve(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    lines.push_back(Line{speakers[i], Text::collapsedWhitespace(kept[i].text), false});
  }

  // Language dividers: the newest also before or after the shown lines,
  // the others only between two of them. `before[i]` holds the dividers that
  // go right before line i (the last entry: after every line), oldest first.
  const std::vector<MeetingListening> dividers = MeetingTimeline::dividers(of);
  // Holds pointers into `dividers`, which must stay unchanged until the rows are built.
  std::vector<std::vector<const MeetingListening*>> before(kept.size() + 1);
  for (std::size_t d = 0; d < dividers.size(); ++d) {
    const MeetingListening& divider = dividers[d];
    // Index of the first shown line that starts at or after the divider, or kept.size() when the
    // divider is later than all of them.
    const auto place = static_cast<std::size_t>(
        std::find_if(kept.begin(), kept.end(), [&](const MeetingSegment& s) { return s.start >= divider.from; }) -
        kept.begin());
    // Before the first line the newest divider shows only if it lies within `dividerReach` of the
    // last shown line's start: with that line at 380 a divider at 100 shows (280), with it at 401
    // it does not (301). An older divider needs a shown line on both sides.
    const bool shown = d + 1 == dividers.size()
                           ? place > 0 || kept.empty() || kept.back().start - divider.from <= dividerReach
                           : place > 0 && place < kept.size();
    if (shown) before[place].push_back(&divider);
  }
  std::vector<Line> rows;
  rows.reserve(lines.size() + dividers.size());
  for (std::size_t i = 0; i <= kept.size(); ++i) {
    for (const MeetingListening* divider : before[i]) {
      // A language without a name to show appears as it is stored.
      const std::string name = CallLanguageFollow::shownName(divider->language).value_or(divider->language);
      rows.push_back(Line{"", Localized::format("%@ from %@", {name, MeetingFiles::clock(divider->from)}), true});
    }
    // The loop runs one step past the last line to put out the dividers that follow it; there is
    // no line to add then.
    if (i < lines.size()) rows.push_back(std::move(lines[i]));
  }

  // Dividers take the places of the oldest lines.
  while (rows.size() > n) {
    const auto oldest = std::find_if(rows.begin(), rows.end(), [](const Line& row) { return !row.isDivider; });
    // Only dividers are left. They are all kept, so the result can be longer than n.
    if (oldest == rows.end()) break;
    rows.erase(oldest);
  }
  return rows;
}

bool hasNotes(const std::optional<MeetingNotes>& notes) {
  if (!notes) return false;
  const bool any = !notes->summary.empty() || !notes->todos.empty() || !notes->decisions.empty() ||
                   !notes->questions.empty() || !notes->keyPoints.empty() || !notes->topics.empty();
  // A summary equal to `tooLittle` decides alone: the answer is false even if a list has entries.
  return any && notes->summary != MeetingNotes::tooLittle;
}

Ready ready(const MeetingRecord& of, const std::optional<MeetingNotes>& notes,
            const std::optional<MeetingNotesWriter>& writer) {
  // Asked before the notes are looked at, so a writer with a reason gives `later` even when notes
  // are present.
  if (writer && writer->noNotesYet) return Ready::later;
  return ready(of, notes);
}

Ready ready(const MeetingRecord& of, const std::optional<MeetingNotes>& notes) {
  // Answered first because the word count below needs the whole transcript numbered.
  if (hasNotes(notes)) return Ready::notes;
  return ready(NumberedTranscript(of).wordCount(), notes);
}

Ready ready(long long words, const std::optional<MeetingNotes>& notes) {
  if (hasNotes(notes)) return Ready::notes;
  // Without notes the words decide: exactly `minimumWords` is already enough and gives `notes`.
  return words < MeetingNotes::minimumWords ? Ready::tooLittleSaid : Ready::notes;
}

std::optional<Notice> readyNotice(Ready ready, const std::optional<std::string>& span,
                                  const std::optional<std::string>& todos) {
  if (ready != Ready::notes) return std::nullopt;
  std::vector<std::string> parts;
  if (span) parts.push_back(*span);
  if (todos) parts.push_back(*todos);
  const std::string body = parts.empty() ? Localized::text("Click to read them.") : Text::join(parts, " \u00B7 ");
  return Notice{Localized::text("Call notes ready"), body};
}

std::string summaryLead(std::string_view summary, long long sentences) {
  const std::string cleaned = MeetingText::clean(summary);
  if (sentences < 1 || cleaned.empty()) return {};
  std::string lead;
  long long taken = 0;
  // Sentences are appended without a separator, so any space between them has to come with them;
  // the final trim removes what is left at the ends.
  for (const auto& sentence : Text::sentences(cleaned)) {
    if (taken++ == sentences) break;
    lead += sentence;
  }
  return Text::trimWhitespaceAndNewlines(lead);
}

Todos todos(const std::vector<MeetingNotes::Item>& items, long long shown) {
  Todos result;
  // A negative `shown` counts as 0 and one beyond the list as its size, which also keeps `more`
  // from going below 0. Five items with 3 shown give three lines and `more` 2.
  const auto take = static_cast<std::size_t>(std::clamp<long long>(shown, 0, static_cast<long long>(items.size())));
  for (std::size_t i = 0; i < take; ++i) {
    std::string line = MeetingText::line(items[i].text);
    if (items[i].owner) {
      const std::string owner = MeetingText::clean(*items[i].owner);
      // An owner that cleans to nothing adds no dash.
      if (!owner.empty()) line += " \u2014 " + owner;
    }
    result.lines.push_back(std::move(line));
  }
  result.more = static_cast<long long>(items.size() - take);
  return result;
}

Todos todos(std::string_view page, long long shown) {
  std::vector<MeetingNotes::Item> open;
  for (const auto& block : MeetingPage::blocks(page)) {
    // Ticked items are dropped before the cut, so `more` counts open ones only.
    if (const auto* item = block.item(); item && item->checked == false) {
      open.push_back(MeetingNotes::Item{.text = item->text, .owner = item->owner});
    }
  }
  return todos(open, shown);
}

}  // namespace vantrel::CallNotesPanel
