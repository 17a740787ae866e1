#pragma once
// The user's known words and the respelling engine that writes them back into
// transcripts and dictated text. Recognisers write what they hear in their own
// spelling: "data hub" for DataHub, a colleague's name without its capitals.
// The engine is built once from three lists (typed words, names of people,
// heard-to-written replacements) and never changes; a new list means a new
// engine. Each run of one to three heard words whose letters match a known
// spelling is written in that spelling, keeping the punctuation around it.
//
// The static rules `key`, `pieces` and `tidied` are also how the word checks,
// the word answer memory and the dictation vocabulary tell words apart.
// Everything is a pure value computation; any thread may use an engine.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"

namespace vantrel {

// What a rewrite of a meeting record did: how many transcript segments
// changed, and whether anything in the record changed at all (a rewrite that
// touches only shadow lines changes the record without counting a segment).
struct RecordRewrite {
  int segments = 0;
  bool recordChanged = false;
  bool operator==(const RecordRewrite&) const = default;
};

struct MeetingKnownWords {
  // A known spelling, stored under the comparison key of the form matched.
  struct Entry {
    std::string spelling;  // written into the text when the entry matches
    int pieces = 0;        // of the heard form (replacement) or of the spelling itself
    bool typed = false;    // a typed word or a replacement; false for a name
    bool forced = false;   // a replacement: applied whenever its key matches
    bool operator==(const Entry&) const = default;
  };

  // A heard-to-written pair given to the engine.
  struct Replacement {
    std::string heard;
    std::string written;
    bool operator==(const Replacement&) const = default;
  };

  // One whitespace-separated word of a text, cut around its letters and
  // numbers: `lead` before the first, `core` from the first to the last,
  // `trail` after the last. A word with neither is all `lead`.
  struct Token {
    std::string text;
    std::string lead;
    std::string core;
    std::string trail;
    bool operator==(const Token&) const = default;
  };

  // A run of heard words is joined into a spelling of fewer pieces only when
  // its key has at least this many characters; also the least key of a name.
  static constexpr int shortestJoined = 5;
  // A typed word respells a run (not forced, not joined) only from this key length.
  static constexpr int shortestRespelled = 4;
  // The longest run of heard words matched as one spelling.
  static constexpr int longestSplit = 3;
  // Typed words taken, and the length `adding` keeps the typed list to.
  static constexpr int mostTyped = 200;
  // Names looked at (names holding "@" not counted).
  static constexpr int mostNames = 150;

  std::unordered_map<std::string, Entry> entries;
  std::vector<std::string> spellings;  // in the order taken; a written form may repeat

  MeetingKnownWords() = default;
  // Replacements first, then typed words, then names: for any key the first
  // entry taken wins.
  MeetingKnownWords(const std::vector<std::string>& typed, const std::vector<std::string>& names,
                    const std::vector<Replacement>& replacements);

  bool operator==(const MeetingKnownWords&) const = default;

  // The engine of one meeting: the names are the record's voice names, then
  // those of the earlier records in order (the user's own voice left out,
  // guessed ones kept), then the invitees of the record's own event.
  static MeetingKnownWords forMeeting(const MeetingRecord& record, const std::vector<std::string>& typed,
                                      const std::vector<MeetingRecord>& earlier,
                                      const std::vector<Replacement>& replacements);

  // The typed list with the words of `text` (cut at ",", ";" and line feeds)
  // appended, tidied and kept to its first 200 entries.
  static std::vector<std::string> adding(std::string_view text, const std::vector<std::string>& to);
  // The list without every entry of the same key as `word`.
  static std::vector<std::string> removing(std::string_view word, const std::vector<std::string>& from);

  // The text with every known run respelled. `sparing` gets the lower-case
  // core of a single heard word and answers true to leave it alone; an empty
  // function spares nothing. A text in which something was respelled comes
  // back with its words joined by single spaces; otherwise exactly as given.
  std::string respelled(std::string_view text, const std::function<bool(const std::string&)>& sparing = {}) const;
  // Respells every transcript segment and shadow line of the record in place.
  RecordRewrite respell(MeetingRecord& record) const;

  bool isEmpty() const { return entries.empty(); }

  // The text folded for case and diacritics without a locale, keeping only
  // letters, marks and numbers (general categories L, M, N): "Data-Hub",
  // "data hub" and "DATAHUB" all give "datahub".
  static std::string key(std::string_view text);
  // The number of maximal runs of letters and numbers: "DataHub" 1, "Wi-Fi" 2,
  // "don't" 2, "" 0.
  static int pieces(std::string_view text);
  // Each entry's white space collapsed to single spaces; entries with an empty
  // key and later entries of a key already kept dropped; input order kept.
  static std::vector<std::string> tidied(const std::vector<std::string>& list);
  // The text's words (split at white space, none empty) cut into tokens.
  static std::vector<Token> tokens(std::string_view text);
  // The text's parts between white space joined by single spaces.
  static std::string collapsed(std::string_view text);
};

}  // namespace vantrel
