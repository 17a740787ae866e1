/*
 * Turns a meeting record into numbered lines and cuts them into chunks of bounded length. Segments
 * lose their echoes, merge into turns and get an id, a label and a mark flag; `chunks` copies each
 * turn into a line and hands the lines to `pack`. There `pieces` cuts the lines that are too long,
 * and `starts` picks where each chunk begins from lengths alone, so a new try moves no text. An id
 * written by `tag` is read back by `id` and looked up by `find`, which goes by position and so
 * needs the turns kept in order.
 */
#include "VantrelCore/Notes/NumberedTranscript.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "VantrelCore/Meetings/MeetingEcho.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/MeetingTimeline.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// a × b for non-negative factors, the largest value when it would not fit.
long long saturatingProduct(long long a, long long b) {
  // The product is later divided by the number of parts, so capping it keeps a huge total from
  // wrapping to a negative boundary.
  long long product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return std::numeric_limits<long long>::max();
  return product;
}

// A run of ASCII digits read as an int; nothing when empty, not all digits or too large.
std::optional<int> decimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end check refuses text that is only partly a number, and the error check refuses a value
  // beyond an int.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

// --- Turns ------------------------------------------------------------------------

std::string NumberedTranscript::Turn::tag() const { return NumberedTranscript::tag(id); }

std::string NumberedTranscript::Turn::prefix() const {
  std::string result = "[" + tag() + " " + MeetingFiles::clock(start) + " " + label;
  if (marked) result += ", marked";
  result += "]";
  return result;
}

std::string NumberedTranscript::Turn::line() const { return prefix() + " " + text; }

NumberedTranscript::NumberedTranscript(std::vector<Turn> turns) : turns(std::move(turns)) {}

NumberedTranscript::NumberedTranscript(const MeetingRecord& record) {
  std::vector<double> breaks;
  for (const auto& divider : MeetingTimeline::dividers(record)) breaks.push_back(divider.from);
  // Echoes go before the merge, since afterwards their words would be joined into a turn. The
  // divider times keep a turn from running across them.
  const auto merged = MeetingFiles::turns(MeetingEcho::removingEchoes(record.segments()), breaks, std::nullopt);

  const std::string me = record.unnamedLabel(MeetingSpeaker::me);
  const std::string them = record.unnamedLabel(MeetingSpeaker::them);
  // With one other name known, person numbers are ignored and every voice but the user's gets the
  // same label.
  const bool oneToOne = record.otherName().has_value();
  const auto& marks = record.marks();  // ascending

  turns.reserve(merged.size());
  int id = 0;
  for (const auto& segment : merged) {
    Turn turn;
    // Each merged segment gives exactly one turn, so turn n lands at position n - 1, where `find`
    // looks.
    turn.id = ++id;
    turn.speaker = segment.speaker;
    if (segment.speaker == MeetingSpeaker::me) {
      turn.label = me;
    } else if (!oneToOne && segment.person) {
      turn.label = MeetingRecord::personLabel(*segment.person);
    } else {
      turn.label = them;
    }
    turn.start = segment.start;
    turn.end = segment.end;
    turn.text = segment.text;
    // The first mark at or after the start is the one most likely within reach.
    const auto mark = std::lower_bound(marks.begin(), marks.end(), segment.start);
    // Marks ascend, so if this one is out of reach, all later ones are too. With a reach of 30 s,
    // a turn from 60 to 70 is marked by a mark at 95 (95 - 30 = 65) but not by one at 101 (71). A
    // mark before the start never counts for this turn.
    turn.marked = mark != marks.end() && *mark - MeetingRecord::markReach <= segment.end;
    turns.push_back(std::move(turn));
  }
}

long long NumberedTranscript::wordCount() const {
  long long count = 0;
  for (const auto& turn : turns) count += words(turn.text);
  return count;
}

const NumberedTranscript::Turn* NumberedTranscript::find(long long id) const {
  // Checked on the signed value, before the cast, so 0 or a negative id can't wrap round to a huge
  // index.
  if (id < 1 || id > static_cast<long long>(turns.size())) return nullptr;
  return &turns[static_cast<std::size_t>(id - 1)];
}

std::optional<NumberedTranscript::Turn> NumberedTranscript::turn(long long id) const {
  if (const Turn* found = find(id)) return *found;
  return std::nullopt;
}

std::string NumberedTranscript::tag(long long id) { return "S" + std::to_string(id); }

// Trims white space and punctuation from both ends, then reads either S and digits or bare digits.
// With S, text after the digits is allowed if it starts with neither a letter nor a number: "S12
// 4:05 You" gives 12, "S12a" gives nothing.
std::optional<int> NumberedTranscript::id(std::string_view from) {
  const std::string trimmed =
      Text::trimIf(from, [](char32_t c) { return Text::isWhitespace(c) || Text::isPunctuation(c); });
  if (trimmed.empty()) return std::nullopt;
  std::optional<int> value;
  if (trimmed[0] == 'S' || trimmed[0] == 's') {
    std::size_t end = 1;
    while (end < trimmed.size() && Text::isAsciiDigit(trimmed[end])) ++end;
    if (end < trimmed.size()) {
      // A letter or number right after the digits makes it a word, not an id.
      const auto next = Text::firstScalar(std::string_view(trimmed).substr(end));
      if (next && (Text::isLetter(*next) || Text::isNumber(*next))) return std::nullopt;
    }
    // A lone "S" leaves no digits here, which `decimal` turns into nothing.
    value = decimal(std::string_view(trimmed).substr(1, end - 1));
  } else {
    std::string_view digits = trimmed;
    // `std::from_chars` takes no plus sign, so it has to go first.
    if (digits.front() == '+') digits.remove_prefix(1);
    if (!std::all_of(digits.begin(), digits.end(), Text::isAsciiDigit)) return std::nullopt;
    value = decimal(digits);
  }
  if (!value || *value < 1) return std::nullopt;
  return value;
}

long long NumberedTranscript::words(std::string_view in) { return static_cast<long long>(Text::wordCount(in)); }

std::vector<TranscriptChunk> NumberedTranscript::chunks(int budget) const {
  std::vector<TranscriptChunk::Line> lines;
  lines.reserve(turns.size());
  // A line holds its own copies of the prefix and text, so the chunks don't depend on this
  // transcript staying alive.
  for (const auto& turn : turns) lines.emplace_back(turn);
  return TranscriptChunk::pack(lines, budget);
}

// --- Chunks -------------------------------------------------------------------------

TranscriptChunk::Line::Line(const NumberedTranscript::Turn& turn)
    : id(turn.id), start(turn.start), end(turn.end), prefix(turn.prefix()), body(turn.text) {}

TranscriptChunk::Line::Line(int id, double start, double end, std::string prefix, std::string body)
    : id(id), start(start), end(end), prefix(std::move(prefix)), body(std::move(body)) {}

std::string TranscriptChunk::Line::text() const { return prefix + " " + body; }

TranscriptChunk::TranscriptChunk(std::vector<Line> lines) : lines(std::move(lines)) {}

std::string TranscriptChunk::text() const {
  std::string result;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) result += '\n';
    result += lines[i].prefix;
    result += ' ';
    result += lines[i].body;
  }
  return result;
}

double TranscriptChunk::start() const { return lines.empty() ? 0 : lines.front().start; }

double TranscriptChunk::end() const {
  if (lines.empty()) return 0;
  double greatest = lines.front().end;
  // An earlier line can end after a later one when people talk over each other, so the last line's
  // end isn't enough.
  for (const auto& line : lines) greatest = std::max(greatest, line.end);
  return greatest;
}

std::set<int> TranscriptChunk::ids() const {
  std::set<int> result;
  for (const auto& line : lines) result.insert(line.id);
  return result;
}

// Fills each piece with whole words up to the room left beside the prefix, which every piece
// repeats. Runs of spaces shrink to one space, and an overlong line whose body is only spaces
// gives no piece at all.
std::vector<TranscriptChunk::Line> TranscriptChunk::pieces(const Line& of, int budget) {
  if (static_cast<long long>(Text::characterCount(of.text())) <= budget) return {of};
  // For budget 300 and the 14 characters of "[S12 4:05 You]", the room is 300 - 14 - 1 = 285. The
  // floor of 40 keeps pieces useful behind a very long prefix, at the price of going over the
  // budget.
  const long long room = std::max<long long>(40, budget - static_cast<long long>(Text::characterCount(of.prefix)) - 1);

  std::vector<Line> result;
  const auto finish = [&](std::string piece) {
    result.emplace_back(of.id, of.start, of.end, of.prefix, std::move(piece));
  };
  std::string piece;
  long long pieceLength = 0;
  for (const std::string& part : Text::split(of.body, " ")) {
    if (part.empty()) continue;
    std::string word = part;
    long long wordLength = static_cast<long long>(Text::characterCount(word));
    if (pieceLength > 0 && pieceLength + 1 + wordLength > room) {
      finish(std::move(piece));
      // A moved-from string has an unspecified value, so it is cleared before it is filled again.
      piece.clear();
      pieceLength = 0;
    }
    // Any open piece was finished just above, as such a word can't fit beside it, so the slices
    // stay in order.
    if (wordLength > room) {
      // A word longer than the room is cut hard into slices of exactly room characters.
      const auto characters = Text::characters(word);
      std::size_t at = 0;
      // The strict comparison leaves 1 to room characters over. With room 285, a word of 600 gives
      // two slices and a rest of 30, which the next words can join.
      while (static_cast<long long>(characters.size() - at) > room) {
        std::string slice;
        for (long long i = 0; i < room; ++i) slice += characters[at + static_cast<std::size_t>(i)];
        finish(std::move(slice));
        at += static_cast<std::size_t>(room);
      }
      word.clear();
      for (; at < characters.size(); ++at) word += characters[at];
      wordLength = static_cast<long long>(Text::characterCount(word));
    }
    if (pieceLength > 0) {
      piece += ' ';
      pieceLength += 1;
    }
    piece += word;
    pieceLength += wordLength;
  }
  if (!piece.empty()) finish(std::move(piece));
  return result;
}

std::vector<std::size_t> TranscriptChunk::starts(const std::vector<long long>& lengths, long long budget,
                                                 long long parts, long long total) {
  std::vector<std::size_t> result;
  long long size = 0;     // of the current chunk; 0 with no current chunk
  bool open = false;      // a current chunk has lines
  long long running = 0;  // line length + 1 over all lines before this one
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const long long n = lengths[i];
    // Chunks finished so far: every start but the current chunk's.
    const long long done = open ? static_cast<long long>(result.size()) - 1 : 0;
    // Closes a chunk when the middle of this line lies past the chunk's even share of the total.
    // Four lines of 99 characters in 2 parts have total 400 and boundary 200: the third line's
    // middle is at 200 + 50, so it opens chunk two, giving 2 + 2 lines where filling up to 300
    // would give 3 + 1. The last part never closes early.
    const bool closesEarly = done < parts - 1 && saturatingProduct(total, done + 1) / parts < running + (n + 1) / 2;
    running += n + 1;
    // The `open` test lets a line start a chunk even if it alone exceeds the budget, and rules out
    // empty chunks. The 1 is the line feed that joins the lines.
    if (open && (closesEarly || size + n + 1 > budget)) {
      result.push_back(i);
      size = n;
    } else if (open) {
      size += n + 1;
    } else {
      result.push_back(i);
      open = true;
      size = n;
    }
  }
  return result;
}

std::vector<TranscriptChunk> TranscriptChunk::pack(const std::vector<Line>& lines, int budget) {
  // Raised before anything is measured, so `pieces` and `starts` work to the same budget.
  budget = std::max(budget, 300);
  std::vector<Line> flat;
  std::vector<long long> lengths;
  long long total = 0;
  const auto take = [&](Line line, long long length) {
    total += length + 1;
    flat.push_back(std::move(line));
    lengths.push_back(length);
  };
  for (const Line& line : lines) {
    const long long whole = static_cast<long long>(Text::characterCount(line.text()));
    if (whole <= budget) {
      take(line, whole);
      continue;
    }
    for (Line& piece : pieces(line, budget)) {
      const long long length = static_cast<long long>(Text::characterCount(piece.text()));
      take(std::move(piece), length);
    }
  }
  // Aim at the fewest parts the budget allows; while the packing needs more
  // chunks than it aimed at, aim at one more. Each try looks at lengths only.
  long long parts = std::max<long long>(1, (total + budget - 1) / budget);
  // The aim is the total divided by the budget, rounded up: 400 over 300 gives 2 parts.
  auto cut = starts(lengths, budget, parts, total);
  // Ends at the latest when parts equals the number of lines, since no chunk is empty. Without
  // lines the cut is empty and so is the result.
  while (static_cast<long long>(cut.size()) > parts) {
    ++parts;
    cut = starts(lengths, budget, parts, total);
  }
  std::vector<TranscriptChunk> chunks;
  chunks.reserve(cut.size());
  for (std::size_t c = 0; c < cut.size(); ++c) {
    const auto from = flat.begin() + static_cast<std::ptrdiff_t>(cut[c]);
    const auto to = c + 1 < cut.size() ? flat.begin() + static_cast<std::ptrdiff_t>(cut[c + 1]) : flat.end();
    // The ranges don't overlap, so each line is moved out of `flat` once.
    chunks.emplace_back(std::vector<Line>(std::make_move_iterator(from), std::make_move_iterator(to)));
  }
  return chunks;
}

// Two or more lines are split between lines, without repacking. A single line goes back through
// `pack`: at 300 characters or fewer it returns as the same one chunk, so a retry gains nothing,
// and a longer one can give more than two chunks because each piece repeats the prefix.
std::vector<TranscriptChunk> TranscriptChunk::halved() const {
  const long long c = static_cast<long long>(Text::characterCount(text()));
  const std::size_t n = lines.size();
  if (n < 2) {
    // 597 is the last length whose half plus one (299) is below the 300 that `pack` enforces; 598
    // gives exactly 300.
    const long long budget = c <= 597 ? 300 : c / 2 + 1;
    return pack(lines, static_cast<int>(std::min<long long>(budget, std::numeric_limits<int>::max())));
  }
  long long sum = 0;
  std::size_t k = n - 1;
  for (std::size_t i = 0; i < n; ++i) {
    sum += static_cast<long long>(Text::characterCount(lines[i].text())) + 1;
    if (sum >= c / 2) {
      k = i + 1;
      break;
    }
  }
  // Keeps both halves non-empty. For lines of 100 and 500 characters half is 300, reached only at
  // the second line, so k is 2 and comes down to 1.
  k = std::clamp<std::size_t>(k, 1, n - 1);
  return {TranscriptChunk(std::vector<Line>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(k))),
          TranscriptChunk(std::vector<Line>(lines.begin() + static_cast<std::ptrdiff_t>(k), lines.end()))};
}

}  // namespace vantrel
