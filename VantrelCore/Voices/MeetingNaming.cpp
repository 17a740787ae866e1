// Writing the chosen names into a notes text.
#include "VantrelCore/Voices/MeetingNaming.hpp"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Notes/CallNotesPrompts.hpp"
#include "VantrelCore/Notes/MeetingPeople.hpp"
#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingNaming {

namespace {

// Lookarounds keep a match from starting or ending inside a longer word, so "Them" is not found in
// "Theme". The group opened here is closed by `kBoundaryClose`, which keeps alternatives in the
// pattern between the two checks.
constexpr std::string_view kBoundaryOpen = "(?<![\\p{L}\\p{N}])(?:";
constexpr std::string_view kBoundaryClose = ")(?![\\p{L}\\p{N}])";
// A to-do's owner column, between the page writer's separators.
const std::string kOwnerOpen = "(?<=" + Regex::escapedPattern(MeetingPage::ownerMark) + ")";
// With the multiline option, which `replaceOwner` sets, `$` also matches at the end of each line,
// for a to-do without a time.
const std::string kOwnerClose = "(?=" + Regex::escapedPattern(MeetingPage::timeMark) + "|$)";
// Leaves a group open that the user of this piece must close after the label.
constexpr std::string_view kJoin = "\\s+(?:";
constexpr std::string_view kDash = MeetingPage::ownerMark;

std::string wholeWord(std::string_view pattern) {
  return std::string(kBoundaryOpen) + std::string(pattern) + std::string(kBoundaryClose);
}

// Matches "Person 2" and "Persona 2". The check after the number keeps voice 1 from matching the
// start of "Person 12". The result is a pattern, so it must not be escaped again.
std::string voicePattern(int voice) {
  return "(?<![\\p{L}\\p{N}])[Pp]ersona? " + std::to_string(voice) + "(?![\\p{N}])";
}

// A pattern compiled once for all calls and threads; none when it does not
// compile. Names make patterns, so the cache starts afresh when it is full.
std::shared_ptr<const Regex> compiled(std::string_view pattern, RegexOptions options) {
  static std::mutex lock;
  static std::unordered_map<std::string, std::shared_ptr<const Regex>> cache;
  std::string key;
  key.reserve(pattern.size() + 2);
  // The options go into the key because the same pattern compiles differently under each. A
  // further option used by a caller would have to be added here, or two different patterns would
  // share one entry.
  key += options.caseInsensitive ? 'i' : '-';
  key += options.multiline ? 'm' : '-';
  key += pattern;
  // Held through the compiling too, so two threads do not build the same pattern or touch the map
  // at once.
  const std::lock_guard guard(lock);
  if (const auto found = cache.find(key); found != cache.end()) return found->second;
  // Callers hold a shared pointer, so a pattern still in use outlives the clearing.
  if (cache.size() >= 1024) cache.clear();
  std::shared_ptr<const Regex> regex;
  try {
    regex = std::make_shared<const Regex>(pattern, options);
  } catch (const RegexError&) {
  }
  // A pattern that failed is stored as null, so it is not compiled again on the next call.
  cache.emplace(std::move(key), regex);
  return regex;
}

// What one match becomes, and how many bytes right after it go with it.
struct Rewrite {
  std::string text;
  std::size_t swallowed = 0;
};

// Every match of the pattern rewritten; each rewrite sees the text before its
// match as it was before this pass (as if the matches were replaced from the
// last to the first). Rewrites are inserted literally. A pattern that does
// not compile, or runs out of time, leaves the text.
std::string rewriting(const std::string& text, std::string_view pattern, RegexOptions options,
                      const std::function<Rewrite(std::string_view before, std::string_view after)>& rewrite) {
  const auto regex = compiled(pattern, options);
  if (!regex) return text;
  std::vector<RegexMatch> matches;
  try {
    matches = regex->allMatches(text);
  } catch (const RegexError&) {
    return text;
  }
  if (matches.empty()) return text;
  const std::string_view whole(text);
  std::string result;
  result.reserve(text.size() + 16 * matches.size());
  std::size_t copied = 0;
  for (const auto& match : matches) {
    const auto& range = match.range();
    // Skips a match that begins in bytes the previous rewrite swallowed; copying from there would
    // give a negative length.
    if (range.location < copied || range.location + range.length > text.size()) continue;
    result.append(text, copied, range.location - copied);
    const std::size_t end = range.location + range.length;
    // Both views are of the original text, so a rewrite does not see the names written earlier in
    // this pass.
    Rewrite written = rewrite(whole.substr(0, range.location), whole.substr(end));
    result += written.text;
    copied = std::min(text.size(), end + written.swallowed);
  }
  result.append(text, copied, std::string::npos);
  return result;
}

std::string literally(const std::string& text, std::string_view pattern, bool caseInsensitive, const std::string& with) {
  return rewriting(text, pattern, RegexOptions{.caseInsensitive = caseInsensitive},
                   [&](std::string_view, std::string_view) { return Rewrite{with, 0}; });
}

std::string_view lastLine(std::string_view before) {
  const auto feed = before.rfind('\n');
  return feed == std::string_view::npos ? before : before.substr(feed + 1);
}

// The bytes of "'s" or "’s" when the text after a label starts with one that
// ends a word.
std::size_t possessive(std::string_view after) {
  std::size_t length = 0;
  if (after.starts_with("'s")) length = 2;
  // The curly apostrophe takes three bytes in UTF-8, and the "s" makes four.
  if (after.starts_with("\u2019s")) length = 4;
  if (length == 0) return 0;
  const auto next = Text::firstScalar(after.substr(length));
  // A letter or number right after means the "s" begins a longer word, so it is no possessive.
  if (next && (Text::isLetter(*next) || Text::isNumber(*next))) return 0;
  return length;
}

// A form of "you" for a label, or "your" when a possessive follows it.
Rewrite youForm(std::string form, std::string_view before, std::string_view after) {
  if (Text::lowercased(form) == "you") {
    if (const std::size_t swallowed = possessive(after)) return Rewrite{you(before) == "You" ? "Your" : "your", swallowed};
  }
  return Rewrite{std::move(form), 0};
}

std::map<std::string, std::string> each(std::initializer_list<const char*> words, const char* form) {
  std::map<std::string, std::string> map;
  for (const char* word : words) map.emplace(word, form);
  return map;
}

}  // namespace

// Rows are found by the language's name. Each holds the subject form, an optional form for inside
// a sentence, the forms after given prepositions, and the prepositions that merge with the
// pronoun. In Spanish "para" calls for "ti", while "con" and the label together become "contigo".
// The table is built on first use and then only read.
const std::map<std::string, Second, std::less<>>& seconds() {
  static const std::map<std::string, Second, std::less<>> table = [] {
    std::map<std::string, Second, std::less<>> rows;
    rows["Spanish"] = Second{"t\u00FA",
                             std::nullopt,
                             each({"a", "ante", "bajo", "contra", "de", "desde", "hacia", "hasta", "para", "por", "sin",
                                   "sobre", "tras"},
                                  "ti"),
                             {{"con", "contigo"}}};
    rows["Catalan"] = Second{"tu", std::nullopt, {}, {}};
    rows["French"] = Second{"tu", "toi", {}, {}};
    auto german = each({"mit", "von", "bei", "zu", "nach", "aus", "seit", "gegen\u00FCber", "au\u00DFer"}, "dir");
    german.merge(each({"f\u00FCr", "ohne", "gegen", "um", "durch", "\u00FCber"}, "dich"));
    rows["German"] = Second{"du", std::nullopt, std::move(german), {}};
    rows["Italian"] = Second{"tu",
                             std::nullopt,
                             each({"a", "di", "da", "con", "su", "per", "tra", "fra", "senza", "verso", "contro", "dopo",
                                   "presso"},
                                  "te"),
                             {}};
    rows["Portuguese"] = Second{"voc\u00EA", std::nullopt, {}, {}};
    return rows;
  }();
  return table;
}

// Chooses the capital from the text before the label on its own line: at the start, after an empty
// or ticked box, or after a mark that opens a sentence or quotation. "Nota: " gives "You", "and "
// gives "you".
std::string you(std::string_view before) {
  const std::string_view raw = lastLine(before);
  const std::string line = Text::trimWhitespace(raw);
  if (line.empty() || line == "-" || Text::endsWith(line, "[ ]") || Text::endsWith(line, "[x]")) return "You";
  // A comma usually continues a sentence, but after the last owner mark it separates owners, where
  // the capital is wanted. An underscore right after the mark rules this out.
  if (Text::endsWith(line, ",")) {
    if (const auto at = raw.rfind(kDash); at != std::string_view::npos) {
      if (!Text::startsWith(raw.substr(at + kDash.size()), "_")) return "You";
    }
  }
  static constexpr std::array<std::string_view, 15> kOpeners{
      ".", "!", "?", ":", "\u2014", "\u2013", "-", "*", "_", "(", "\"", "\u201C", "\u00AB", "\u00BF", "\u00A1"};
  for (const auto opener : kOpeners) {
    if (Text::endsWith(line, opener)) return "You";
  }
  return "you";
}

// The order of the tests matters. An owner column takes the English "You" in any language, then a
// preposition decides, and only then the place in the sentence. So "Para " at the start of a line
// still gives "ti" rather than a capitalised subject.
std::string Second::word(std::string_view before) const {
  const std::string_view raw = lastLine(before);
  const std::string line = Text::trimWhitespace(raw);
  if (Text::startsWith(line, "-")) {
    if (const auto at = raw.rfind(kDash); at != std::string_view::npos) {
      const std::string owners = Text::trimWhitespace(raw.substr(at + kDash.size()));
      if (owners.empty() || (Text::endsWith(owners, ",") && !Text::startsWith(owners, "_"))) return "You";
    }
  }
  const auto characters = Text::characters(line);
  // Walks back over the letters at the end of the line to find the word just before the label.
  // Punctuation there leaves no letters, so no preposition is looked up.
  std::size_t letters = characters.size();
  while (letters > 0 && Text::isLetter(characters[letters - 1])) --letters;
  if (letters < characters.size()) {
    const std::vector<std::string> tail(characters.begin() + static_cast<std::ptrdiff_t>(letters), characters.end());
    if (const auto form = after.find(Text::lowercased(Text::join(tail, ""))); form != after.end()) return form->second;
  }
  if (you(before) == "You") return Text::capitalizedFirst(subject);
  return inside.value_or(subject);
}

// None means English or no decision, and the caller then uses the English forms. A language
// without a row in the table gets "You" throughout.
std::optional<Second> second(std::string_view in, const MeetingRecord& of, const LanguageGuesser& guesser) {
  std::vector<std::string> kept;
  for (auto& line : Text::split(in, "\n")) {
    // Headings and empty lines are left out of the text whose language is read.
    if (!line.empty() && !Text::startsWith(line, "#")) kept.push_back(std::move(line));
  }
  const auto decision = CallLanguage::decide(of.languages, CallLanguage::reading(Text::join(kept, "\n"), guesser));
  if (!decision || decision->code == "en") return std::nullopt;
  if (const auto row = seconds().find(decision->name); row != seconds().end()) return row->second;
  return Second{"You", std::nullopt, {}, {}};
}

// `label` is a pattern, not plain text. The joined forms must come first: the general pass would
// use up the label and leave "con" in front of a separate pronoun, where "con Persona 1" should
// give "contigo".
std::string replace(std::string_view label, const Second& with, std::string_view in) {
  std::string text(in);
  for (const auto& [preposition, joined] : with.joins) {
    // The last bracket closes the group that `kJoin` opened.
    const std::string pattern = wholeWord(Regex::escapedPattern(preposition) + std::string(kJoin) + std::string(label) + ")");
    const auto& form = joined;  // a lambda may not capture a structured binding under clang 14
    text = rewriting(text, pattern, RegexOptions{.caseInsensitive = true},
                     [&](std::string_view before, std::string_view) {
                       // At the start of a line "Con Persona 1" becomes "Contigo".
                       return Rewrite{you(before) == "You" ? Text::capitalizedFirst(form) : form, 0};
                     });
  }
  return rewriting(text, wholeWord(label), RegexOptions{.caseInsensitive = true},
                   [&](std::string_view before, std::string_view after) {
                     return youForm(with.word(before), before, after);
                   });
}

// The owner must fill the column from the owner mark to the time mark or the line's end, so an
// owner listed beside others is left alone.
std::string replaceOwner(std::string_view owner, std::string_view name, std::string_view in) {
  const std::string pattern =
      wholeWord(kOwnerOpen + Regex::escapedPattern(owner) + kOwnerClose);
  return rewriting(std::string(in), pattern, RegexOptions{.caseInsensitive = true, .multiline = true},
                   [&](std::string_view, std::string_view) { return Rewrite{std::string(name), 0}; });
}

std::string apply(std::string_view text, const MeetingRecord& to) {
  // One guesser serves all calls, built on the first.
  static const Cld2LanguageGuesser guesser;
  return apply(text, to, guesser);
}

// Goes through the record's names in order, each working on the result of the one before. Numbered
// voices have labels of their own to replace; the other side of a call is found by "Them", the
// invitee's name and set phrases.
std::string apply(std::string_view text, const MeetingRecord& to, const LanguageGuesser& guesser) {
  std::string result(text);
  if (to.names().empty()) return result;
  const bool inPerson = to.isInPerson();
  // The notes' second person, decided once from the text as given.
  std::optional<std::optional<Second>> chosen;
  for (const auto& entry : to.names()) {
    if (entry.voice != MeetingRecord::otherSide) {
      const std::string label = voicePattern(entry.voice);
      if (!entry.isYou) {
        // The name goes in literally, so characters with a meaning in patterns do no harm.
        result = literally(result, wholeWord(label), true, entry.name);
        continue;
      }
      if (!chosen) chosen = second(text, to, guesser);
      if (*chosen) {
        result = replace(label, **chosen, result);
      } else {
        result = rewriting(result, wholeWord(label), RegexOptions{.caseInsensitive = true},
                           [](std::string_view before, std::string_view after) {
                             return youForm(you(before), before, after);
                           });
      }
      continue;
    }
    // In person, the other side is replaced in the owner column alone, since no "Them" stands for
    // one side there.
    if (inPerson) {
      result = replaceOwner(MeetingRecord::someone, entry.isYou ? std::string("You") : entry.name, result);
      continue;
    }
    if (entry.isYou) continue;
    // "Them" with its capital only, so the pronoun stays.
    result = literally(result, wholeWord("Them"), false, entry.name);
    // In a meeting with one other invitee, that invitee's name as the event gives it also becomes
    // the chosen name.
    if (const auto partner = to.event ? to.event->oneToOne() : std::nullopt) {
      result = literally(result, wholeWord(Regex::escapedPattern(*partner)), true, entry.name);
    }
    const MeetingPeople people(to);
    // With other people known or two or more voices, a phrase for the other person could mean
    // somebody else, so it is left as written.
    if (!people.inPerson && people.others.empty() && people.voices < 2) {
      // The phrases the notes prompts use for the single other person.
      for (const std::string& phrase : CallNotesPrompts::otherPersonWords()) {
        // Lets a phrase match with either a straight or a curly apostrophe.
        const std::string pattern = Text::replaceAll(Regex::escapedPattern(phrase), "'", "['\u2019]");
        result = literally(result, wholeWord(pattern), true, entry.name);
      }
    }
  }
  return result;
}

}  // namespace vantrel::MeetingNaming
