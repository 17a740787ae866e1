/*
 * Builds a table of known spellings under a folded key of letters and numbers, and uses it to
 * rewrite heard text. The constructor fills `entries`, where the first spelling taken for a key
 * stays, so the order of its three passes sets which list wins. `respelled` cuts a text into
 * tokens, joins the keys of neighbouring tokens and looks the joined key up, trying longer runs
 * before shorter ones. `respell` does the same for the lines of a meeting record and stores back
 * only what changed. Both sides must fold with the same `key`, or nothing would match.
 */
#include "VantrelCore/Voices/MeetingKnownWords.hpp"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A word's characters either as its bytes (ASCII: one byte is one character
// or half of a CR LF, which is neither letter nor number) or as the
// segmenter cuts them; `cut` is written once over both.
bool isLetterOrNumber(char c) {
  const auto scalar = static_cast<char32_t>(static_cast<unsigned char>(c));
  return Text::isLetter(scalar) || Text::isNumber(scalar);
}
bool isLetterOrNumber(std::string_view character) { return Text::isLetter(character) || Text::isNumber(character); }
std::size_t byteLength(char) { return 1; }
std::size_t byteLength(const std::string& character) { return character.size(); }

// The word cut into the characters before its first letter or number, those
// from it through the last one, and the rest.
template <class Characters>
MeetingKnownWords::Token cutAt(std::string& word, const Characters& characters) {
  MeetingKnownWords::Token token;
  std::size_t offset = 0;
  std::size_t begin = std::string::npos;  // byte offset of the first letter or number
  std::size_t end = 0;                    // one past the last one
  for (const auto& character : characters) {
    if (isLetterOrNumber(character)) {
      if (begin == std::string::npos) begin = offset;
      end = offset + byteLength(character);
    }
    offset += byteLength(character);
  }
  if (begin == std::string::npos) {
    token.lead = word;
  } else {
    token.lead = word.substr(0, begin);
    token.core = word.substr(begin, end - begin);
    token.trail = word.substr(end);
  }
  // Moved last, because the parts are copied out of `word` and, for ASCII, `characters` is a view
  // into it.
  token.text = std::move(word);
  return token;
}

MeetingKnownWords::Token cut(std::string word) {
  // The ASCII path walks the bytes themselves and spares the segmenter's list of strings.
  if (isAscii(word)) return cutAt(word, std::string_view(word));
  return cutAt(word, Text::characters(word));
}

}  // namespace

// --- Comparison rules -------------------------------------------------------------

std::string MeetingKnownWords::key(std::string_view text) { return Text::foldedLettersAndNumbers(text); }

int MeetingKnownWords::pieces(std::string_view text) {
  int count = 0;
  bool inPiece = false;
  Text::forEachCharacter(text, [&](std::string_view character) {
    const bool member = isLetterOrNumber(character);
    // Counts the step into a run, so a run adds one however long it is.
    if (member && !inPiece) ++count;
    inPiece = member;
  });
  return count;
}

std::string MeetingKnownWords::collapsed(std::string_view text) { return Text::collapsedWhitespace(text); }

std::vector<std::string> MeetingKnownWords::tidied(const std::vector<std::string>& list) {
  std::vector<std::string> kept;
  std::unordered_set<std::string> keys;
  for (const auto& entry : list) {
    std::string tidy = collapsed(entry);
    std::string entryKey = key(tidy);
    // The first spelling of a key is kept: "DataHub" followed by "data hub" leaves "DataHub".
    if (entryKey.empty() || !keys.insert(std::move(entryKey)).second) continue;
    kept.push_back(std::move(tidy));
  }
  return kept;
}

std::vector<MeetingKnownWords::Token> MeetingKnownWords::tokens(std::string_view text) {
  std::vector<std::string> words = Text::splitWhitespace(text);
  std::vector<Token> out;
  out.reserve(words.size());
  for (auto& word : words) out.push_back(cut(std::move(word)));
  return out;
}

// --- Building ----------------------------------------------------------------------

namespace {

// Splits at single spaces, so the text must be collapsed first.
std::size_t wordCount(std::string_view text) { return Text::split(text, " ").size(); }

// Stores a spelling under its own key unless the key is empty or taken. A word whose key a
// replacement already holds is dropped, which keeps the replacement in force.
void add(MeetingKnownWords& words, const std::string& word, bool typed) {
  std::string wordKey = MeetingKnownWords::key(word);
  if (wordKey.empty() || words.entries.contains(wordKey)) return;
  words.entries.emplace(std::move(wordKey), MeetingKnownWords::Entry{word, MeetingKnownWords::pieces(word), typed, false});
  // A replacement may already have listed the same written form under another key.
  if (std::find(words.spellings.begin(), words.spellings.end(), word) == words.spellings.end()) {
    words.spellings.push_back(word);
  }
}

}  // namespace

MeetingKnownWords::MeetingKnownWords(const std::vector<std::string>& typed, const std::vector<std::string>& names,
                                     const std::vector<Replacement>& replacements) {
  for (const auto& replacement : replacements) {
    const std::string heard = collapsed(replacement.heard);
    const std::string written = collapsed(replacement.written);
    std::string heardKey = key(heard);
    // The entry is found by what is heard but writes the other form, so both need letters or
    // numbers.
    if (heardKey.empty() || key(written).empty() || entries.contains(heardKey)) continue;
    // `respelled` tries at most `longestSplit` words at once, so an entry for a longer phrase
    // could not match as it was given.
    if (wordCount(heard) > static_cast<std::size_t>(longestSplit)) continue;
    // The pieces are those of the heard form, unlike in `add`; a forced entry applies without
    // comparing them.
    entries.emplace(std::move(heardKey), Entry{written, pieces(heard), true, true});
    spellings.push_back(written);
  }

  const auto typedWords = tidied(typed);
  // The limit counts tidied words, including those `add` then drops because their key is taken.
  // Replacements do not use it up.
  const std::size_t typedTaken = std::min(typedWords.size(), static_cast<std::size_t>(mostTyped));
  for (std::size_t i = 0; i < typedTaken; ++i) add(*this, typedWords[i], true);

  int counted = 0;
  for (const auto& name : tidied(names)) {
    if (counted >= mostNames) break;
    if (Text::contains(name, "@")) continue;  // an invitee's e-mail address
    // A name counts once, however many of its parts are added below.
    ++counted;
    // A name of several words is known as a whole and by each part. The length test applies to
    // each candidate, so a three-letter first name is left out while the full name and a
    // six-letter surname go in.
    std::vector<std::string> candidates{name};
    const auto parts = Text::split(name, " ");
    if (parts.size() >= 2) candidates.insert(candidates.end(), parts.begin(), parts.end());
    for (const auto& candidate : candidates) {
      if (Text::characterCount(key(candidate)) >= static_cast<std::size_t>(shortestJoined)) add(*this, candidate, false);
    }
  }
}

// The order of collection matters: the constructor stops after `mostNames`, so this meeting's
// voices come before those of earlier meetings, and invitees are the first to be cut off.
MeetingKnownWords MeetingKnownWords::forMeeting(const MeetingRecord& record, const std::vector<std::string>& typed,
                                                const std::vector<MeetingRecord>& earlier,
                                                const std::vector<Replacement>& replacements) {
  std::vector<std::string> names;
  const auto takeNames = [&](const MeetingRecord& from) {
    for (const auto& voice : from.names()) {
      if (!voice.isYou) names.push_back(voice.name);
    }
  };
  takeNames(record);
  for (const auto& other : earlier) takeNames(other);
  if (record.event) names.insert(names.end(), record.event->attendees.begin(), record.event->attendees.end());
  return MeetingKnownWords(typed, names, replacements);
}

std::vector<std::string> MeetingKnownWords::adding(std::string_view text, const std::vector<std::string>& to) {
  // The existing list goes first, so its spellings win over new ones of the same key and the new
  // words are cut off when the list is full.
  std::vector<std::string> list = to;
  std::string part;
  for (const char c : text) {
    if (c == ',' || c == ';' || c == '\n') {
      list.push_back(std::move(part));
      // A moved-from string has no promised content, so it is cleared before the next part.
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  // The last part has no separator after it. Empty parts, as from "a,,b", fall out in `tidied`.
  list.push_back(std::move(part));
  list = tidied(list);
  if (list.size() > static_cast<std::size_t>(mostTyped)) list.resize(mostTyped);
  return list;
}

std::vector<std::string> MeetingKnownWords::removing(std::string_view word, const std::vector<std::string>& from) {
  // Compares keys, so removing "data-hub" also removes "DataHub".
  const std::string removed = key(word);
  std::vector<std::string> list;
  for (const auto& entry : from) {
    if (key(entry) != removed) list.push_back(entry);
  }
  return list;
}

// --- Respelling ----------------------------------------------------------------------

namespace {

// A token with the parts of its core the walk asks for again and again.
struct Heard {
  MeetingKnownWords::Token token;
  std::string key;  // of the core
  int pieces = 0;   // of the core
};

// Gives the written form of the `count` tokens from `first`, or none when they stay as heard. The
// caller must keep the run inside `heard`. It first rules out runs that cannot be one spelling,
// then looks up the joined key, then applies the rules for the entry's kind.
std::optional<std::string> replacement(const MeetingKnownWords& words, const std::vector<Heard>& heard,
                                       std::size_t first, std::size_t count,
                                       const std::function<bool(const std::string&)>& sparing) {
  if (count == 0) return std::nullopt;
  std::string runKey;
  int runPieces = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    const auto& token = heard[i].token;
    if (token.core.empty()) return std::nullopt;
    // Punctuation between two words breaks the run, so "data, hub" is not joined. Only the lead of
    // the first word and the trail of the last may hold any.
    if (i + 1 < first + count && !token.trail.empty()) return std::nullopt;
    if (i > first && !token.lead.empty()) return std::nullopt;
    runKey += heard[i].key;
    runPieces += heard[i].pieces;
  }
  const auto found = words.entries.find(runKey);
  if (found == words.entries.end()) return std::nullopt;
  const auto& entry = found->second;

  std::string heardForm = heard[first].token.core;
  for (std::size_t i = first + 1; i < first + count; ++i) heardForm += " " + heard[i].token.core;
  // Already written as known. Returning none keeps the caller from marking the text as changed.
  if (entry.spelling == heardForm) return std::nullopt;

  bool apply = false;
  if (entry.forced) {
    apply = true;
  } else if (entry.pieces < runPieces) {
    apply = Text::characterCount(runKey) >= static_cast<std::size_t>(MeetingKnownWords::shortestJoined);
  } else if (!entry.typed) {
    apply = false;  // names join split words; they never re-case or re-accent one
  } else {
    // Reached by a typed word with as many pieces as heard, or more: "wifi" becomes "Wi-Fi", its
    // key of 4 characters just long enough. `sparing` is asked for single words only.
    apply = Text::characterCount(runKey) >= static_cast<std::size_t>(MeetingKnownWords::shortestRespelled) &&
            !(count == 1 && sparing && sparing(Text::lowercased(heard[first].token.core)));
  }
  if (!apply) return std::nullopt;

  std::string spelling = entry.spelling;
  // A spelling wholly in lower case takes over the capital of the first heard word, so a known
  // "datahub" writes "Data Hub" as "Datahub".
  if (Text::lowercased(spelling) == spelling && Text::isUpperCase(Text::characterPrefix(heard[first].token.core, 1))) {
    spelling = Text::capitalizedFirst(spelling);
  }
  return heard[first].token.lead + spelling + heard[first + count - 1].token.trail;
}

}  // namespace

std::string MeetingKnownWords::respelled(std::string_view text,
                                         const std::function<bool(const std::string&)>& sparing) const {
  if (entries.empty()) return std::string(text);
  std::vector<Heard> heard;
  for (auto& token : tokens(text)) {
    Heard one{std::move(token), {}, 0};
    if (!one.token.core.empty()) {
      one.key = key(one.token.core);
      one.pieces = pieces(one.token.core);
    }
    heard.push_back(std::move(one));
  }
  if (heard.empty()) return std::string(text);

  std::vector<std::string> out;
  out.reserve(heard.size());
  bool changed = false;
  for (std::size_t at = 0; at < heard.size();) {
    bool replaced = false;
    // Longest run first, so that a single word's entry does not take the first half of a longer
    // match. Since `at` is inside the list the length starts at 1 or more, and the loop ends
    // before the unsigned count could wrap.
    for (std::size_t length = std::min<std::size_t>(longestSplit, heard.size() - at); length >= 1; --length) {
      if (auto written = replacement(*this, heard, at, length, sparing)) {
        out.push_back(std::move(*written));
        // Jumps past the whole run, so words already written are not matched again.
        at += length;
        replaced = true;
        changed = true;
        break;
      }
    }
    if (!replaced) {
      out.push_back(heard[at].token.text);
      ++at;
    }
  }
  return changed ? Text::join(out, " ") : std::string(text);
}

// Works on copies of the segments and shadow lines and puts a list back only if one of its texts
// differs. No word is spared here, unlike in calls that pass `sparing`.
RecordRewrite MeetingKnownWords::respell(MeetingRecord& record) const {
  if (entries.empty()) return {};
  RecordRewrite result;
  std::vector<MeetingSegment> segments = record.segments();
  for (auto& segment : segments) {
    std::string text = respelled(segment.text);
    if (text != segment.text) {
      segment.text = std::move(text);
      ++result.segments;
    }
  }
  std::vector<MeetingShadowLine> shadow = record.shadow();
  bool shadowChanged = false;
  for (auto& line : shadow) {
    std::string text = respelled(line.segment.text);
    if (text != line.segment.text) {
      line.segment.text = std::move(text);
      shadowChanged = true;
    }
  }
  if (result.segments > 0) record.replaceSegments(std::move(segments));
  if (shadowChanged) record.replaceShadow(std::move(shadow));
  // A change in shadow lines alone sets this while `segments` stays 0.
  result.recordChanged = result.segments > 0 || shadowChanged;
  return result;
}

}  // namespace vantrel
