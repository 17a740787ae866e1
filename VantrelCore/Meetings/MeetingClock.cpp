// The meeting clock and speech turns of the meeting files.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Notes/Records/MeetingTimeOrder.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingFiles {

namespace {

// Turns this far apart (seconds) are not joined.
constexpr double kLongestGap = 8.0;

// Characters (grapheme clusters) of a text; plain ASCII without a carriage
// return, the common case of transcript lines, is counted by its bytes.
std::size_t characterLength(std::string_view text) {
  // A carriage return also leaves the fast path, because with a line feed after it the two form
  // one character made of two bytes.
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') return Text::characterCount(text);
  }
  return text.size();
}

// Splits a long segment at spaces into pieces of at most `longest` characters and shares its time
// out by character position. With a limit of 10, "hello world again" (17 characters) over 0 to 17
// seconds gives "hello" at 0 to 5, "world" at 6 to 11 and "again" at 12 to 17.
std::vector<MeetingSegment> pieces(const MeetingSegment& segment, int longest) {
  if (longest <= 0) return {segment};
  const auto limit = static_cast<std::size_t>(longest);
  if (characterLength(segment.text) <= limit) return {segment};
  const std::vector<std::string> characters = Text::characters(segment.text);
  const std::size_t n = characters.size();

  const auto isSpace = [&](std::size_t i) { return characters[i] == " "; };
  const double span = segment.end - segment.start;
  std::vector<MeetingSegment> result;
  std::size_t position = 0;
  while (position < n) {
    std::size_t cut = std::min(position + limit, n);
    if (cut < n && !isSpace(cut)) {
      // Searches back for a space but never as far as `position`, so a piece holds at least one
      // character and the outer loop advances. A word longer than the limit finds no space and is
      // cut at the limit.
      for (std::size_t i = cut; i > position + 1; --i) {
        if (isSpace(i - 1)) {
          cut = i - 1;
          break;
        }
      }
    }
    std::string text;
    for (std::size_t i = position; i < cut; ++i) text += characters[i];
    MeetingSegment piece;
    piece.speaker = segment.speaker;
    piece.person = segment.person;
    piece.text = std::move(text);
    piece.start = segment.start + span * static_cast<double>(position) / static_cast<double>(n);
    piece.end = segment.start + span * static_cast<double>(cut) / static_cast<double>(n);
    // A segment that ends before it starts has a negative span; its pieces get zero length
    // instead.
    if (piece.end < piece.start) piece.end = piece.start;
    result.push_back(std::move(piece));

    position = cut;
    while (position < n && isSpace(position)) ++position;
  }
  return result;
}

}  // namespace

std::string clock(double seconds) { return MeetingTimeOrder::clock(seconds); }

std::vector<MeetingSegment> turns(const std::vector<MeetingSegment>& segments, const std::vector<double>& breakingAt,
                                  std::optional<int> longest) {
  std::vector<MeetingSegment> lines;
  if (longest) {
    for (const auto& segment : segments) {
      auto cut = pieces(segment, *longest);
      lines.insert(lines.end(), std::make_move_iterator(cut.begin()), std::make_move_iterator(cut.end()));
    }
  } else {
    lines = segments;
  }

  // The binary search below needs the breaks in order, and the caller's list may come unsorted.
  std::vector<double> breaks = breakingAt;
  MeetingTimeOrder::sort(breaks, [](double b) { return b; });
  // Whether a break time lies in (after, through].
  const auto breaksBetween = [&](double after, double through) {
    const auto next = std::upper_bound(breaks.begin(), breaks.end(), after, MeetingTimeOrder::earlier);
    return next != breaks.end() && after < *next && *next <= through;
  };

  std::vector<MeetingSegment> result;
  std::size_t runningLength = 0;
  for (auto& line : lines) {
    // Lengths matter only under a limit, so the counting is skipped without one.
    const std::size_t length = longest ? characterLength(line.text) : 0;
    if (!result.empty()) {
      MeetingSegment& turn = result.back();
      // The break test runs from the turn's start, not its end. For a turn starting at 10 and a
      // line at 22, a break at 22 separates them and one at 10 doesn't. The added 1 is the joining
      // space. A limit of zero or less cuts nothing and joins nothing.
      const bool joins = turn.speaker == line.speaker && turn.person == line.person &&
                         line.start - turn.end <= kLongestGap && !breaksBetween(turn.start, line.start) &&
                         (!longest || static_cast<long long>(runningLength + 1 + length) <= *longest);
      if (joins) {
        turn.text += ' ';
        turn.text += line.text;
        // An overlapping line may end before the turn does, so the end must not move back.
        turn.end = std::max(turn.end, line.end);
        runningLength += 1 + length;
        continue;
      }
    }
    runningLength = length;
    result.push_back(std::move(line));
  }
  return result;
}

}  // namespace vantrel::MeetingFiles
