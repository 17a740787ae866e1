#pragma once
// What the final words of one hold become before delivery: spoken
// punctuation ("comma", "new line", "punto y coma") turned into marks with
// the spacing and capitals fixed round them; "scratch that" ("borra eso")
// removing the sentence spoken before it, or asking the caller to erase the
// previous dictation; and a dictation that is the name of a saved text
// replaced by that text. English and Spanish. Pure functions; the caller owns
// and stores the saved texts.
//
// Positions are in characters (extended grapheme clusters); every comparison
// of a phrase with the text ignores case and diacritics, with no locale.
// The text is folded once per call; each rule then makes one pass over it.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

// A text the user saved under a name; a dictation of the name delivers it.
// JSON: {"id":UUID,"name":…,"text":…}, all three required; the UUID is read
// in either case.
struct SavedText {
  static constexpr std::size_t mostKept = 100;

  std::string id;    // canonical upper-case UUID text
  std::string name;  // what the user says
  std::string text;  // what is typed

  bool operator==(const SavedText&) const = default;

  OrderedJsonValue toJson() const;
  // DecodingError naming the key for a missing key, a wrong type or an id
  // that is not a UUID.
  static SavedText fromJson(const JsonValue& json);

  // The list after the user saved `text` under `name`: the name's white
  // space collapsed; every entry of the same key replaced by a new one (new
  // UUID) at the end; only the last `mostKept` kept. Unchanged for a name
  // with an empty key or a blank text.
  static std::vector<SavedText> adding(std::string_view name, std::string_view text,
                                       const std::vector<SavedText>& to);

  // The host's list as a file: a JSON array written whole and atomically,
  // private (0600). A file that does not decode as a list of saved texts is
  // moved aside (NAME.corrupt) and reads as empty, as does a missing one.
  // The file holds at most `fileCap` bytes (the `mostKept` texts with room
  // to spare); a larger one is set aside like a corrupt one, and a save past
  // it throws EFBIG and writes nothing. A file that cannot be read is moved
  // aside (NAME.unreadable). A load at the cap holds about 45 MiB at its
  // peak.
  static constexpr std::size_t fileCap = 8 * 1024 * 1024;
  static void save(const std::vector<SavedText>& list, const std::filesystem::path& file);
  static std::vector<SavedText> load(const std::filesystem::path& file);
};

namespace SpokenCommands {

struct Switches {
  bool punctuation = false;
  bool scratch = false;
  bool savedTexts = false;
  bool operator==(const Switches&) const = default;
};

struct Outcome {
  bool erasePrevious = false;  // erase what the previous dictation delivered
  std::string text;            // to deliver; may be empty
  bool isSavedText = false;    // `text` is a saved text, not the spoken words
  bool operator==(const Outcome&) const = default;
};

enum class Language { english, spanish };

struct Rule {
  std::string phrase;
  std::string output;
  Language language = Language::english;
  std::set<std::string> notBefore;  // lower-case words that, following the phrase, stop it
};

// The 17 rules, in table order.
const std::vector<Rule>& rules();
// The lower-case words that, just before a phrase, keep a rule of that language from firing.
const std::set<std::string>& ruleBlockers(Language language);
// "scratch that" (english), then "borra eso" (spanish).
const std::vector<std::pair<std::string, Language>>& scratchPhrases();
// The 18 words that keep a scratch phrase from acting when they stand just before it.
const std::set<std::string>& scratchBlockers();

// The one entry point of a dictation: a saved text when its name was said,
// else punctuation, then scratch, then spaces trimmed at both ends.
Outcome apply(std::string_view transcript, const Switches& switches, const std::vector<SavedText>& saved,
              const std::vector<std::string>& languages);

// The last saved text whose name has the transcript's key; none for an empty key.
std::optional<SavedText> savedText(std::string_view forTranscript, const std::vector<SavedText>& in);
std::string punctuated(std::string_view text, const std::set<Language>& languages);
// The new text and whether the previous dictation is to be erased.
std::pair<std::string, bool> scratching(std::string_view text, const std::set<Language>& languages);
// Identifiers beginning with "en" add English, with "es" Spanish (lower-cased
// first); English when neither.
std::set<Language> languagesFrom(const std::vector<std::string>& identifiers);
// Case and diacritics folded, split at every character that is not a letter,
// mark or number, joined with single spaces.
std::string key(std::string_view text);

// Word functions; positions in characters.
// The word before `position` (spaces skipped, a line break ends the search),
// lower-cased with U+2019 as "'"; none when there is none.
std::optional<std::string> previousWord(std::size_t before, std::string_view in);
std::optional<std::string> nextWord(std::size_t after, std::string_view in);
// No word character just before or just after the range [start, start + length).
bool isWholeWord(std::size_t start, std::size_t length, std::string_view text);
// The first character at or after `at` that is not white space upper-cased
// when it is lower case.
std::string capitalisingFirstLetter(std::string_view in, std::size_t at);
// The text without the sentence in progress: up to and including the last
// ".", "?", "!" or line feed left after trailing spaces, ",", ";", ":" and a
// final run of ".", "?", "!" are dropped; empty when there is none.
std::string droppingLastSentence(std::string_view text);

}  // namespace SpokenCommands

}  // namespace vantrel
