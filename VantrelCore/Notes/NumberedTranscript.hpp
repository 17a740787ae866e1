#pragma once
// A meeting's words as the notes models see them: numbered turns, each with a
// line id ("S12") and a bracketed prefix ("[S12 4:05 You]"), cut into chunks
// that fit a prompt's size budget. Models cite the ids; the ledger and the
// checks read them back to find the cited turns.
//
// Every length here is in characters (extended grapheme clusters). Pure
// values and functions: no clock, no I/O; callable from any thread.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"

namespace vantrel {

struct TranscriptChunk;

struct NumberedTranscript {
  // The standard budget, in characters, of `chunks`.
  static constexpr int chunkBudget = 4800;

  struct Turn {
    int id = 0;  // 1-based
    MeetingSpeaker speaker = MeetingSpeaker::me;
    std::string label{};  // "You", "Them", "Someone", "Person N" or the one attendee's name
    double start = 0;
    double end = 0;
    std::string text{};   // the joined segments of the turn
    bool marked = false;  // a mark fell inside the turn or at most 30 s after it

    // "S" and the id.
    std::string tag() const;
    // "[S12 4:05 You]", with ", marked" before the bracket when marked.
    std::string prefix() const;
    // The prefix, one space, the text.
    std::string line() const;
    bool operator==(const Turn&) const = default;
  };

  // In transcript order; built from a record, turn n sits at position n - 1.
  std::vector<Turn> turns{};

  NumberedTranscript() = default;
  // Echoes removed, segments merged into turns (broken at language switches),
  // numbered from 1, labelled and marked.
  explicit NumberedTranscript(const MeetingRecord& record);
  // The turns as they are.
  explicit NumberedTranscript(std::vector<Turn> turns);

  // The words of all turns' texts.
  long long wordCount() const;
  // The turn at position id - 1; nothing outside the turns.
  std::optional<Turn> turn(long long id) const;
  // The same without a copy; null outside the turns.
  const Turn* find(long long id) const;

  static std::string tag(long long id);
  // A cited line id read back ("S12", "[S12]", "s012.", "12", "+12"); nothing
  // for anything else, for 0 and for a number beyond an int.
  static std::optional<int> id(std::string_view from);
  // Words by Unicode word boundaries.
  static long long words(std::string_view in);

  // Each turn as one line, packed into balanced chunks under the budget
  // (raised to 300); a chunk is longer only when one line alone is.
  std::vector<TranscriptChunk> chunks(int budget) const;

  bool operator==(const NumberedTranscript&) const = default;
};

struct TranscriptChunk {
  // One turn, or one piece of a long turn (the pieces share id, times and prefix).
  struct Line {
    int id = 0;
    double start = 0;
    double end = 0;
    std::string prefix{};
    std::string body{};

    Line() = default;
    explicit Line(const NumberedTranscript::Turn& turn);
    Line(int id, double start, double end, std::string prefix, std::string body);
    // The prefix, one space, the body.
    std::string text() const;
    bool operator==(const Line&) const = default;
  };

  std::vector<Line> lines{};

  TranscriptChunk() = default;
  explicit TranscriptChunk(std::vector<Line> lines);

  // The lines' texts joined with "\n".
  std::string text() const;
  // The first line's start / the greatest end; 0 without lines.
  double start() const;
  double end() const;
  std::set<int> ids() const;

  // Cut for a retry after a too-long prompt: two chunks split near the middle
  // for two lines or more; a single line re-cut under about half its length.
  std::vector<TranscriptChunk> halved() const;

  // Long lines cut into pieces, then the balanced packing; the budget is
  // raised to 300.
  static std::vector<TranscriptChunk> pack(const std::vector<Line>& lines, int budget);

  bool operator==(const TranscriptChunk&) const = default;

 private:
  static std::vector<Line> pieces(const Line& of, int budget);
  // The packing for a number of parts, over the lines' lengths only: the
  // position of the first line of every chunk.
  static std::vector<std::size_t> starts(const std::vector<long long>& lengths, long long budget, long long parts,
                                         long long total);
};

}  // namespace vantrel
