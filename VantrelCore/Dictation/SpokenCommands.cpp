/*
 * Rewrites a finished transcript in stages. apply() first looks the whole transcript up among the
 * saved texts; failing that, charsOf() cuts it into characters that carry both their original and
 * folded forms, and punctuatePass() runs once for each rule of the chosen languages, followed by
 * scratchPass(). Phrases are matched on the folded forms while the result is assembled from the
 * originals through a Builder, which also settles capitals owed to the next word. SavedText keeps
 * the named texts in saving order, oldest first, and stores them as a JSON file.
 */
#include "VantrelCore/Dictation/SpokenCommands.hpp"

#include <algorithm>

#include "VantrelCore/Dictation/TranscriptCleanup.hpp"
#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

// --- Saved texts -----------------------------------------------------------------

namespace {
// Shared by toJson() and fromJson(), so a field added here is both written and required on
// reading; files saved without it would then no longer decode.
constexpr auto kSavedTextFields = Json::orderedFields(Json::required("id", &SavedText::id, Json::uuid),
                                                      Json::required("name", &SavedText::name),
                                                      Json::required("text", &SavedText::text));
}  // namespace

OrderedJsonValue SavedText::toJson() const { return Json::encode(*this, kSavedTextFields); }

SavedText SavedText::fromJson(const JsonValue& json) { return Json::decode(json, kSavedTextFields); }

std::vector<SavedText> SavedText::adding(std::string_view name, std::string_view text,
                                         const std::vector<SavedText>& to) {
  const std::string normalised = Text::collapsedWhitespace(name);
  const std::string nameKey = SpokenCommands::key(normalised);
  // A name made only of punctuation has an empty key and could never be matched by savedText().
  if (nameKey.empty() || Text::trimWhitespaceAndNewlines(text).empty()) return to;
  std::vector<SavedText> list;
  list.reserve(to.size() + 1);
  // Compares keys, not spellings, so saving "My Address" replaces an entry called "my address".
  for (const auto& entry : to) {
    if (SpokenCommands::key(entry.name) != nameKey) list.push_back(entry);
  }
  // Trimming above serves only the blank test; the text is stored with its own white space.
  list.push_back({Uuid::make(), normalised, std::string(text)});
  // New entries go to the end, so the surplus cut from the front is the oldest: with 101 entries
  // the first one goes.
  if (list.size() > mostKept) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(mostKept));
  return list;
}

void SavedText::save(const std::vector<SavedText>& list, const std::filesystem::path& file) {
  OrderedJsonValue array = OrderedJsonValue::array();
  for (const auto& entry : list) array.push_back(entry.toJson());
  JsonFileStore::save(file, array, fileCap);
}

std::vector<SavedText> SavedText::load(const std::filesystem::path& file) {
  // Missing or unreadable: empty, the file left alone; not decodable: moved aside, empty.
  return JsonFileStore::load(file, fileCap, [](const JsonValue& document) {
           std::vector<SavedText> list;
           // One bad element throws out of the whole decode, so a damaged list is never loaded in
           // part.
           for (const auto& element : Json::requireArray(document, "savedTexts")) list.push_back(fromJson(element));
           return list;
         }).value.value_or(std::vector<SavedText>{});
}

namespace SpokenCommands {

namespace {

// One character of the text being worked on, with its folded form.
struct Ch {
  // The two forms may differ in byte length, which is why positions count Ch elements and not
  // bytes.
  std::string text;
  std::string folded;
};
using Chars = std::vector<Ch>;

char32_t first(const Ch& c) { return Text::firstScalar(c.text).value_or(U'\0'); }
bool isWordChar(const Ch& c) {
  const char32_t s = first(c);
  // Both apostrophes belong to a word, so "don't" is read whole and can be found among the
  // blockers.
  return Text::isLetter(s) || Text::isNumber(s) || s == U'\'' || s == U'\u2019';
}
bool isLineBreak(const Ch& c) { return Text::isNewline(first(c)); }
// Line breaks are kept apart from spaces so that the passes can swallow spacing without losing a
// break the user spoke.
bool isSpace(const Ch& c) { return Text::isWhitespace(first(c)) && !isLineBreak(c); }
bool isWhite(const Ch& c) { return Text::isWhitespace(first(c)) || isLineBreak(c); }
// Only a character of a single byte can match, so a mark carrying a combining accent is not taken
// for the plain one.
bool isOneOf(const Ch& c, std::string_view set) { return c.text.size() == 1 && set.find(c.text[0]) != set.npos; }
bool endsSentence(const Ch& c) { return isOneOf(c, ".?!") || c.text == "\n"; }

Ch plain(std::string text) {
  Ch c{std::move(text), {}};
  c.folded = c.text;  // marks, spaces and line feeds fold to themselves
  return c;
}

// Each mark holds a character's start in the original and in the folded text, with one more mark
// closing the last character. For "Né" with a two-byte é, original marks 0, 1, 3 give "N" and "é",
// paired with folded "n" and "e".
Chars charsOf(std::string_view text) {
  std::string storage;
  const Text::FoldedText folded = Text::foldedForSearch(Text::wellFormed(text, storage));
  Chars out;
  out.reserve(folded.marks.empty() ? 0 : folded.marks.size() - 1);
  for (std::size_t k = 0; k + 1 < folded.marks.size(); ++k) {
    const auto& a = folded.marks[k];
    const auto& b = folded.marks[k + 1];
    out.push_back({folded.original.substr(a.original, b.original - a.original),
                   folded.folded.substr(a.folded, b.folded - a.folded)});
  }
  return out;
}

std::string joined(const Chars& chars, std::size_t from = 0, std::size_t to = std::string::npos) {
  std::string out;
  // Clamping lets the default npos mean the end of the text.
  to = std::min(to, chars.size());
  for (std::size_t k = from; k < to; ++k) out += chars[k].text;
  return out;
}

// Appends characters, upper-casing the first one that is not white space
// while a capital is pending.
struct Builder {
  Chars out;
  bool pending = false;

  void push(Ch&& c) {
    // A pending capital waits through white space and is used up by the first other character,
    // even a digit or mark that has no upper case.
    if (pending && !isWhite(c)) {
      pending = false;
      if (Text::isLowerCase(c.text)) {
        // Upper-casing can yield several characters, as "ß" becomes "SS". Each is stored as its
        // own Ch with a fresh folded form, so later passes still match phrases in the capitalised
        // text.
        for (auto& piece : Text::characters(Text::uppercased(c.text))) {
          std::string f = Text::folded(piece);
          out.push_back({std::move(piece), std::move(f)});
        }
        return;
      }
    }
    out.push_back(std::move(c));
  }
  // Moves the characters out, so a pass must push each index once and must not read behind its
  // copy position; words already passed are looked up in the Builder's output instead.
  void pushRange(Chars& from, std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) push(std::move(from[k]));
  }
};

// The number of characters from `at` whose folded forms make `phrase`
// exactly; 0 when they do not.
std::size_t matchLength(const Chars& chars, std::size_t at, std::string_view phrase) {
  // Cheap rejection for the usual case. Needs `at` inside the text and a phrase that is not empty.
  if (chars[at].folded.empty() || chars[at].folded[0] != phrase[0]) return 0;
  std::size_t offset = 0;
  std::size_t k = at;
  while (offset < phrase.size()) {
    if (k >= chars.size()) return 0;
    const std::string& f = chars[k].folded;
    // A character must fit whole: if its folded form runs past the end of the phrase, the
    // comparison fails. One that folds to nothing is counted into the match without advancing in
    // the phrase.
    if (phrase.compare(offset, f.size(), f) != 0) return 0;
    offset += f.size();
    ++k;
  }
  return k - at;
}

std::optional<std::string> wordOf(const Chars& chars, std::size_t begin, std::size_t end) {
  if (begin == end) return std::nullopt;
  // Lower-cases but keeps diacritics, so the blocker lists must spell accented words themselves,
  // as with "que" and "qué". The curly apostrophe becomes the straight one used in those lists.
  return Text::replaceAll(Text::lowercased(joined(chars, begin, end)), "\u2019", "'");
}

std::optional<std::string> wordBefore(const Chars& chars, std::size_t p) {
  // A position past the end is treated as the end.
  p = std::min(p, chars.size());
  while (p > 0 && isSpace(chars[p - 1])) --p;
  // A word on the line above does not count as standing before the phrase. A mark in between gives
  // none too, as the word scan then stops at once.
  if (p > 0 && isLineBreak(chars[p - 1])) return std::nullopt;
  const std::size_t end = p;
  while (p > 0 && isWordChar(chars[p - 1])) --p;
  return wordOf(chars, p, end);
}

std::optional<std::string> wordAfter(const Chars& chars, std::size_t p) {
  while (p < chars.size() && isSpace(chars[p])) ++p;
  if (p < chars.size() && isLineBreak(chars[p])) return std::nullopt;
  const std::size_t begin = p;
  while (p < chars.size() && isWordChar(chars[p])) ++p;
  return wordOf(chars, begin, p);
}

bool holds(const std::set<std::string>& set, const std::optional<std::string>& word) {
  return word && set.contains(*word);
}

// Final marks go first, otherwise the sentence just closed would count as already ended. "One. Two
// three." loses its last full stop, then is cut back to "One.".
void dropLastSentence(Chars& chars) {
  while (!chars.empty() && (isSpace(chars.back()) || isOneOf(chars.back(), ",;:"))) chars.pop_back();
  while (!chars.empty() && isOneOf(chars.back(), ".?!")) chars.pop_back();
  std::size_t keep = chars.size();
  while (keep > 0 && !endsSentence(chars[keep - 1])) --keep;
  chars.resize(keep);
}

void trimSpaces(Chars& chars) {
  while (!chars.empty() && isSpace(chars.back())) chars.pop_back();
  std::size_t lead = 0;
  while (lead < chars.size() && isSpace(chars[lead])) ++lead;
  chars.erase(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(lead));
}

struct PreparedRule {
  // Points into the static table of rules(), which is filled once and not changed afterwards.
  const Rule* rule;
  std::string folded;
};

// Rules sorted by phrase length in characters, longest first, stable.
const std::vector<PreparedRule>& preparedRules() {
  static const std::vector<PreparedRule> prepared = [] {
    std::vector<PreparedRule> list;
    for (const Rule& rule : rules()) list.push_back({&rule, Text::folded(rule.phrase)});
    // Longer phrases must run first: were "coma" tried before "punto y coma", the result would be
    // "punto y," and no semicolon. The same holds for "punto final" and "punto". Equal lengths
    // keep their table order.
    std::stable_sort(list.begin(), list.end(), [](const PreparedRule& a, const PreparedRule& b) {
      return Text::characterCount(a.rule->phrase) > Text::characterCount(b.rule->phrase);
    });
    return list;
  }();
  return prepared;
}

// Replaces one rule's phrase throughout the text. "hello comma world" matches at character 6; the
// space before the phrase is dropped, the comma written, the space after it skipped and a single
// one put back, giving "hello, world".
Chars punctuatePass(Chars chars, const PreparedRule& prepared) {
  const Rule& rule = *prepared.rule;
  const std::string& phrase = prepared.folded;
  const bool outputEndsLine = !rule.output.empty() && rule.output.back() == '\n';
  const bool capitalises = !rule.output.empty() && std::string_view(".?!\n").find(rule.output.back()) != std::string_view::npos;
  Chars output;
  for (const auto& piece : Text::characters(rule.output)) output.push_back(plain(piece));
  Builder b;
  b.out.reserve(chars.size() + 8);
  std::size_t i = 0;
  const std::size_t n = chars.size();
  std::size_t j = i;
  // Characters before i are already in the output, those from i to j are scanned but not yet
  // copied, and j is where the next match is tried.
  while (j < n) {
    const std::size_t m = matchLength(chars, j, phrase);
    if (m == 0) {
      ++j;
      continue;
    }
    b.pushRange(chars, i, j);
    // Keeps the phrase as spoken when it is part of a longer word ("command"), follows a blocker
    // ("the comma") or precedes a word the rule excludes ("punto de").
    const bool blocked = (!b.out.empty() && isWordChar(b.out.back())) || (j + m < n && isWordChar(chars[j + m])) ||
                         holds(ruleBlockers(rule.language), wordBefore(b.out, b.out.size())) ||
                         holds(rule.notBefore, wordAfter(chars, j + m));
    if (blocked) {
      b.pushRange(chars, j, j + m);
      i = j = j + m;
      continue;
    }
    while (!b.out.empty() && isSpace(b.out.back())) b.out.pop_back();
    // Drops punctuation already standing before the phrase, so "hello, comma, world" does not get
    // two commas. A line output keeps it: "hello. new line world" becomes "hello.", a line feed
    // and "World".
    if (!outputEndsLine) {
      while (!b.out.empty() && isOneOf(b.out.back(), ",.;:")) b.out.pop_back();
    }
    std::size_t k = j + m;
    while (k < n && isOneOf(chars[k], ",.;:!?")) ++k;
    while (k < n && isSpace(chars[k])) ++k;
    b.pending = false;  // a capital owed to the text replaced here is gone with it
    b.out.insert(b.out.end(), output.begin(), output.end());
    // No space is added at the end of the text or before a line break, where it would be left
    // dangling.
    if (!outputEndsLine && k < n && !isLineBreak(chars[k])) b.out.push_back(plain(" "));
    b.pending = capitalises;
    i = j = k;
  }
  // Copies what follows the last match, or the whole text when nothing matched; a capital still
  // owed is settled here.
  b.pushRange(chars, i, n);
  return std::move(b.out);
}

// Returns the text left and whether the previous dictation should be erased. With no phrase for
// the chosen languages the loop is skipped and the text is copied through.
std::pair<Chars, bool> scratchPass(Chars chars, const std::set<Language>& languages) {
  std::vector<std::string> phrases;
  for (const auto& [phrase, language] : scratchPhrases()) {
    if (languages.contains(language)) phrases.push_back(Text::folded(phrase));
  }
  bool erase = false;
  bool acted = false;
  Builder b;
  b.out.reserve(chars.size());
  const std::size_t n = chars.size();
  std::size_t i = 0;
  std::size_t j = 0;
  while (j < n && !phrases.empty()) {
    std::size_t m = 0;
    for (const auto& phrase : phrases) {
      if ((m = matchLength(chars, j, phrase)) != 0) break;
    }
    if (m == 0) {
      ++j;
      continue;
    }
    b.pushRange(chars, i, j);
    const bool whole = !(!b.out.empty() && isWordChar(b.out.back())) && !(j + m < n && isWordChar(chars[j + m]));
    // "don't scratch that" stays as spoken, because the word before it is a blocker.
    if (!whole || holds(scratchBlockers(), wordBefore(b.out, b.out.size()))) {
      b.pushRange(chars, j, j + m);
      i = j = j + m;
      continue;
    }
    std::size_t k = j + m;
    while (k < n && (isOneOf(chars[k], ",.;:!?") || isSpace(chars[k]))) ++k;
    if (std::all_of(b.out.begin(), b.out.end(), isWhite)) {
      b.out.clear();
      // Only a scratch phrase with nothing spoken before it reaches back to the previous
      // dictation. In "hello scratch that scratch that" the first removes "hello", and the second
      // finds an empty text but must not erase more.
      if (!acted) erase = true;
    } else {
      dropLastSentence(b.out);
    }
    acted = true;
    // What follows now opens a sentence if the cut left nothing or a sentence end: "One. Two
    // scratch that three" becomes "One. Three".
    b.pending = b.out.empty() || endsSentence(b.out.back());
    if (!b.out.empty() && k < n && !isLineBreak(b.out.back())) b.out.push_back(plain(" "));
    i = j = k;
  }
  b.pushRange(chars, i, n);
  return {std::move(b.out), erase};
}

Chars punctuatedChars(Chars chars, const std::set<Language>& languages) {
  // Each pass works on the result of the one before, so a phrase already replaced by a longer rule
  // is out of reach of the shorter ones.
  for (const auto& prepared : preparedRules()) {
    if (languages.contains(prepared.rule->language)) chars = punctuatePass(std::move(chars), prepared);
  }
  return chars;
}

}  // namespace

const std::vector<Rule>& rules() {
  // Phrases are folded before matching, so "nuevo parrafo" fires without its accent. Outputs are
  // written as they stand, and their last character decides the spacing and the capital in
  // punctuatePass().
  static const std::vector<Rule> table = {
      {"new paragraph", "\n\n", Language::english, {}},
      {"new line", "\n", Language::english, {}},
      {"comma", ",", Language::english, {}},
      {"full stop", ".", Language::english, {}},
      {"question mark", "?", Language::english, {}},
      {"exclamation mark", "!", Language::english, {}},
      {"exclamation point", "!", Language::english, {}},
      {"nuevo párrafo", "\n\n", Language::spanish, {}},
      {"nueva línea", "\n", Language::spanish, {}},
      {"punto y aparte", ".\n", Language::spanish, {}},
      {"punto y seguido", ".", Language::spanish, {}},
      {"punto y coma", ";", Language::spanish, {}},
      {"punto final", ".", Language::spanish, {}},
      {"coma", ",", Language::spanish, {}},
      {"signo de interrogación", "?", Language::spanish, {}},
      {"signo de exclamación", "!", Language::spanish, {}},
      {"punto", ".", Language::spanish, {"de", "y", "com", "es", "por", "a", "para", "en"}},
  };
  return table;
}

// Mostly articles and similar words, after which the phrase is being talked about and not
// dictated. Entries must be lower-case with a straight apostrophe, the form wordBefore() returns.
const std::set<std::string>& ruleBlockers(Language language) {
  static const std::set<std::string> english = {"a",   "an",   "the", "this", "that",  "no",  "one",
                                                "each", "every", "any", "my",  "your", "his", "her",
                                                "its", "our",  "their", "what", "which"};
  static const std::set<std::string> spanish = {"el",   "la",  "los", "las",     "un",      "una", "en",
                                                "del",  "al",  "de",  "este",    "esta",    "ese", "esa",
                                                "cada", "mi",  "tu",  "su",      "nuestro", "nuestra",
                                                "que",  "qué", "buen", "otro",   "otra"};
  return language == Language::english ? english : spanish;
}

const std::vector<std::pair<std::string, Language>>& scratchPhrases() {
  static const std::vector<std::pair<std::string, Language>> phrases = {{"scratch that", Language::english},
                                                                        {"borra eso", Language::spanish}};
  return phrases;
}

// One list for both languages, applied whichever are chosen.
const std::set<std::string>& scratchBlockers() {
  static const std::set<std::string> blockers = {"to",    "not",   "don't",  "dont",   "didn't", "didnt",
                                                 "can't", "cant",  "never",  "will",   "would",  "could",
                                                 "should", "i'll", "you'll", "no",     "lo",     "que"};
  return blockers;
}

std::set<Language> languagesFrom(const std::vector<std::string>& identifiers) {
  std::set<Language> out;
  // Several languages can be active together: "es-MX" with "en-GB" turns on both rule sets, while
  // "fr-FR" alone falls back to English.
  for (const auto& identifier : identifiers) {
    const std::string lower = Text::lowercased(identifier);
    if (Text::startsWith(lower, "en")) out.insert(Language::english);
    if (Text::startsWith(lower, "es")) out.insert(Language::spanish);
  }
  if (out.empty()) out.insert(Language::english);
  return out;
}

// Saved names and transcripts both go through here, so "My address." finds the entry "my address".
std::string key(std::string_view text) { return Text::join(TranscriptCleanup::words(text), " "); }

std::optional<SavedText> savedText(std::string_view forTranscript, const std::vector<SavedText>& in) {
  const std::string wanted = key(forTranscript);
  if (wanted.empty()) return std::nullopt;
  // Searches from the end so that the newest entry wins if a list holds two names with the same
  // key.
  for (auto it = in.rbegin(); it != in.rend(); ++it) {
    if (key(it->name) == wanted) return *it;
  }
  return std::nullopt;
}

std::string punctuated(std::string_view text, const std::set<Language>& languages) {
  return joined(punctuatedChars(charsOf(text), languages));
}

std::pair<std::string, bool> scratching(std::string_view text, const std::set<Language>& languages) {
  auto [chars, erase] = scratchPass(charsOf(text), languages);
  return {joined(chars), erase};
}

Outcome apply(std::string_view transcript, const Switches& switches, const std::vector<SavedText>& saved,
              const std::vector<std::string>& languages) {
  if (switches.savedTexts) {
    // A saved text leaves as stored: no punctuation rules, no scratch and no trimming touch it.
    if (auto entry = savedText(transcript, saved)) return {false, std::move(entry->text), true};
  }
  const std::set<Language> in = languagesFrom(languages);
  Chars chars = charsOf(transcript);
  // Punctuation must come before scratch, which needs the spoken sentence ends as marks. "one full
  // stop two scratch that" becomes "one." this way; in the other order nothing would be left.
  if (switches.punctuation) chars = punctuatedChars(std::move(chars), in);
  bool erase = false;
  if (switches.scratch) std::tie(chars, erase) = scratchPass(std::move(chars), in);
  // Line breaks survive, so a dictation of just "new line" still delivers a line feed.
  trimSpaces(chars);
  return {erase, joined(chars), false};
}

std::optional<std::string> previousWord(std::size_t before, std::string_view in) {
  return wordBefore(charsOf(in), before);
}

std::optional<std::string> nextWord(std::size_t after, std::string_view in) { return wordAfter(charsOf(in), after); }

bool isWholeWord(std::size_t start, std::size_t length, std::string_view text) {
  const Chars chars = charsOf(text);
  const std::size_t end = start + length;
  // The edges of the text count as word boundaries, and a start past the end has nothing before it
  // to test.
  if (start > 0 && start <= chars.size() && isWordChar(chars[start - 1])) return false;
  if (end < chars.size() && isWordChar(chars[end])) return false;
  return true;
}

std::string capitalisingFirstLetter(std::string_view in, std::size_t at) {
  Chars chars = charsOf(in);
  Builder b;
  // The part before `at` is pushed while no capital is pending, so it stays unchanged. For "hello
  // world" and 5, the space is passed over and the result is "hello World".
  b.pushRange(chars, 0, std::min(at, chars.size()));
  b.pending = true;
  b.pushRange(chars, std::min(at, chars.size()), chars.size());
  return joined(b.out);
}

std::string droppingLastSentence(std::string_view text) {
  Chars chars = charsOf(text);
  // Makes the same cut as a scratch phrase does, without adding a space or a capital afterwards.
  dropLastSentence(chars);
  return joined(chars);
}

}  // namespace SpokenCommands

}  // namespace vantrel
