/*
 * Cleans written text and compares it by its words. Public functions that need well-formed text
 * repair it first, then pass views to the helpers, where `eachCharacter` walks the characters and
 * `cutWords` builds words from them. `clean` strips citations and list marks, `line` builds on it,
 * and `key` gives the form for finding exact repeats. Looser comparison rests on
 * `meaningfulWords`, which feeds `stems` and `sameThing`. Questions are judged by their marks and
 * by whether some word says what they are about.
 */
#include "VantrelCore/Notes/Records/MeetingText.hpp"

#include <array>
#include <vector>

#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingText {

namespace {

bool isAscii(std::string_view text) {
  unsigned char any = 0;
  // Combining all bytes with "or" leaves the top bit set if a single byte had it, so one test at
  // the end is enough. Empty text counts as ASCII.
  for (const char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

// Calls `visit` with every character (grapheme cluster) of well-formed text,
// in order, as a view into it. In ASCII every byte is a character, save a
// line feed after a carriage return, which joins it.
template <class Visit>
void eachCharacter(std::string_view text, Visit&& visit) {
  if (isAscii(text)) {
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t length = (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      visit(text.substr(i, length));
      i += length;
    }
    return;
  }
  std::size_t at = 0;
  // The pieces are copies, and their sizes serve only to step through `text`. The views are right
  // as long as the pieces put together give the text byte for byte.
  for (const std::string& character : Text::characters(text)) {
    visit(text.substr(at, character.size()));
    at += character.size();
  }
}

bool isApostrophe(std::string_view character) { return character == "'" || character == "\u2019"; }

// A word of a text, as a view into it.
struct Word {
  // Valid only while the text it was cut from lives; callers that keep a word copy it.
  std::string_view text;
  std::size_t characters = 0;
  bool hasNumber = false;
};

// "don't" is one word with `insideWords`; with `separate` it falls into "don" and "t".
enum class Apostrophes { separate, insideWords };

// The runs of letters and numbers (and apostrophes, when they count as part of
// a word) of well-formed text; every other character separates.
std::vector<Word> cutWords(std::string_view text, Apostrophes apostrophes) {
  std::vector<Word> words;
  // Byte offset of the character being visited. It moves on only after the character is handled,
  // so a separator is left out of the word it ends.
  std::size_t at = 0;
  std::size_t start = 0;
  bool inWord = false;
  Word word;
  eachCharacter(text, [&](std::string_view character) {
    const bool number = Text::isNumber(character);
    const bool part =
        number || Text::isLetter(character) || (apostrophes == Apostrophes::insideWords && isApostrophe(character));
    if (part) {
      if (!inWord) {
        inWord = true;
        start = at;
        word = Word{};
      }
      ++word.characters;
      word.hasNumber = word.hasNumber || number;
    } else if (inWord) {
      word.text = text.substr(start, at - start);
      words.push_back(word);
      inWord = false;
    }
    at += character.size();
  });
  // A word that runs to the end of the text has no separator after it to close it.
  if (inWord) {
    word.text = text.substr(start);
    words.push_back(word);
  }
  return words;
}

// Well-formed text without the white space at its end.
std::string_view withoutTrailingWhitespace(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    // Steps back over UTF-8 continuation bytes to the first byte of the last scalar, so white
    // space of several bytes is taken off whole.
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const auto scalar = Text::firstScalar(text.substr(start, end - start));
    if (!scalar || !Text::isWhitespace(*scalar)) break;
    end = start;
  }
  return text.substr(0, end);
}

// Removes citations of transcript lines together with the white space before
// each. The white space is taken off by hand rather than by a leading "\s*" in
// the pattern: a pattern that starts with "\s*" is tried again from every
// space of a long run, which is quadratic in the run's length.
std::string withoutCitations(std::string_view text) {
  if (text.find_first_of("[(") == std::string_view::npos) return std::string(text);
  // The first number needs its "S", the later ones do not: "[S12]" and "(s3, 4)" match, "(12)"
  // does not.
  static const Regex citation("[\\[(]\\s*[Ss]\\d+(?:\\s*[,;\\u2013-]\\s*[Ss]?\\d+)*\\s*[\\])]");
  std::string out;
  out.reserve(text.size());
  std::size_t kept = 0;  // the end of the last citation
  for (const RegexMatch& match : citation.allMatches(text)) {
    const RegexRange& range = match.range();
    // Only the white space before a citation goes; what follows it stays and parts the words:
    // "Send it [S12] today [S13]" becomes "Send it today".
    out.append(withoutTrailingWhitespace(text.substr(kept, range.location - kept)));
    kept = range.location + range.length;
  }
  out.append(text.substr(kept));
  return out;
}

constexpr std::array<std::string_view, 6> kQuestionMarks{"?", "\uFF1F", "\u061F", "\u00BF", "\u2E2E", "\u037E"};
// The inverted mark opens a question; the others close one.
constexpr std::string_view kOpeningMark = "\u00BF";

bool isQuestionMark(std::string_view character) {
  for (const std::string_view mark : kQuestionMarks)
    if (character == mark) return true;
  return false;
}

// A plain byte search that spares most texts the walk through their characters. It can only rule a
// question out: a mark with a combining sign behind it is found here but is another character.
bool mayHoldQuestionMark(std::string_view text) {
  for (const std::string_view mark : kQuestionMarks)
    if (text.find(mark) != std::string_view::npos) return true;
  return false;
}

bool isQuestionOfWellFormed(std::string_view text) {
  if (!mayHoldQuestionMark(text)) return false;
  bool found = false;
  eachCharacter(text, [&](std::string_view character) { found = found || isQuestionMark(character); });
  return found;
}

// More than one character is checked by the caller; here: at least one
// letter, and every letter upper-case.
bool isAcronym(std::string_view word) {
  bool anyLetter = false;
  bool allUpper = true;
  eachCharacter(word, [&](std::string_view character) {
    // Characters other than letters have no say, so digits or apostrophes neither make nor break
    // an acronym.
    if (!Text::isLetter(character)) return;
    anyLetter = true;
    allUpper = allUpper && Text::isUpperCase(character);
  });
  return anyLetter && allUpper;
}

// The first non-empty piece of a folded word between apostrophes, or the word
// itself when every piece is empty.
std::string_view firstPiece(std::string_view folded) {
  constexpr std::string_view rightQuote = "\u2019";
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < folded.size()) {
    // Length of the apostrophe at this position in bytes, or 0 if there is none; the curly one
    // takes three.
    const std::size_t mark = folded[i] == '\'' ? 1 : folded.substr(i).starts_with(rightQuote) ? rightQuote.size() : 0;
    if (mark == 0) {
      ++i;
      continue;
    }
    // An apostrophe at the front leaves an empty piece, which is passed over: "'hello" gives
    // "hello", "doesn't" gives "doesn". That is why the vague words hold such stumps.
    if (i > start) return folded.substr(start, i - start);
    i += mark;
    start = i;
  }
  return start < folded.size() ? folded.substr(start) : folded;
}

bool saysWhatAboutWellFormed(std::string_view text) {
  // One telling word is enough. "When does that arrive?" has only vague words and fails; "When
  // does the invoice arrive?" passes on "invoice".
  for (const Word& word : cutWords(text, Apostrophes::insideWords)) {
    if (word.hasNumber) return true;
    // Tested on the word as written, because folding takes away the case. The length test keeps a
    // lone "I" from passing as an acronym.
    if (word.characters > 1 && isAcronym(word.text)) return true;
    const std::string folded = Text::folded(word.text);
    const std::string_view piece = firstPiece(folded);
    if (Text::characterCount(piece) >= 4 && !vagueWords().contains(std::string(piece))) return true;
  }
  return false;
}

// Entries are looked up with folded words, so they must be written in folded form, without
// capitals or accents. The size has to change along with the list.
constexpr std::array<std::string_view, 247> kVagueWords{
    // English (118)
    "what", "when", "where", "which", "whom", "whose", "there", "here", "this", "that", "these", "those", "they",
    "them", "their", "your", "yours", "with", "about", "from", "into", "then", "before", "after", "does", "doesn",
    "didn", "aren", "wasn", "would", "could", "should", "will", "have", "having", "been", "being", "were", "going",
    "doing", "done", "make", "made", "makes", "happen", "happens", "happened", "happening", "come", "comes", "came",
    "coming", "arrive", "arrives", "arrived", "wait", "waits", "waiting", "take", "takes", "took", "taking", "think",
    "know", "mean", "means", "want", "like", "feel", "said", "says", "tell", "look", "seem", "seems", "work", "works",
    "thing", "things", "something", "anything", "everything", "nothing", "time", "long", "much", "many", "some", "more",
    "most", "else", "just", "really", "even", "still", "also", "again", "right", "okay", "well", "though", "other",
    "same", "first", "last", "next", "both", "each", "every", "anyone", "someone", "everyone", "anybody", "somebody",
    "everybody", "guys", "another", "others",
    // Spanish (129)
    "como", "cuanto", "cuanta", "cuantos", "cuantas", "cuando", "donde", "adonde", "quien", "quienes", "cual", "cuales",
    "porque", "para", "pero", "esto", "esta", "este", "estos", "estas", "esos", "esas", "aquello", "aqui", "alli",
    "todo", "toda", "todos", "todas", "algo", "nada", "cosa", "cosas", "tiempo", "rato", "mucho", "mucha", "muchos",
    "muchas", "poco", "poca", "pocos", "pocas", "otro", "otra", "otros", "otras", "mismo", "misma", "entonces", "luego",
    "ahora", "antes", "despues", "siempre", "nunca", "tambien", "verdad", "bien", "vale", "pues", "tipo", "veces",
    "alguien", "nadie", "vosotros", "ustedes", "pasa", "pasar", "pasas", "pasan", "paso", "pasado", "pasaria", "llega",
    "llegar", "llegas", "llegan", "llego", "llegue", "espera", "esperas", "esperar", "esperan", "esperamos", "hace",
    "hacer", "haces", "hacen", "hacemos", "hago", "hecho", "tiene", "tienes", "tener", "tienen", "tenemos", "tengo",
    "puede", "puedes", "poder", "pueden", "podemos", "sabes", "saber", "sabe", "crees", "creo", "parece", "quieres",
    "quiere", "querer", "estan", "estamos", "estoy", "sera", "seria", "eres", "somos", "vamos", "dice", "dices",
    "decir", "dijo", "funciona", "queda", "quedan", "sale", "salen"};
// A size set too high leaves empty entries at the end, and these fail the length test at compile
// time.
static_assert(
    [] {
      for (const std::string_view word : kVagueWords)
        if (word.size() < 4) return false;
      return true;
    }(),
    "every vague word is written out and has at least 4 characters");

}  // namespace

const std::unordered_set<std::string>& vagueWords() {
  // Built once, on the first call; the reference stays valid afterwards.
  static const std::unordered_set<std::string> words = [] {
    std::unordered_set<std::string> made;
    for (const std::string_view word : kVagueWords) made.emplace(word);
    return made;
  }();
  return words;
}

std::string oneLine(std::string_view text) {
  std::string storage;  // the repaired copy of ill-formed text
  // `input` may point into `storage`, so `storage` has to outlive every use of the view. The same
  // holds wherever this pair appears below.
  const std::string_view input = Text::wellFormed(text, storage);
  return Text::collapsedWhitespace(input);
}

std::string key(std::string_view text) {
  std::string storage;  // the repaired copy of ill-formed text
  const std::string_view input = Text::wellFormed(text, storage);
  const std::string lower = Text::lowercased(input);
  // Marks turn into spaces instead of vanishing, so "follow-up" and "follow up" share the key
  // "follow up". Text made of marks alone gets an empty key.
  const auto blank = [](char32_t c) { return Text::isPunctuation(c) || Text::isSymbol(c); };
  std::string spaced;
  spaced.reserve(lower.size());
  // ASCII needs no decoding, since each byte is a scalar; the other branch goes through scalars to
  // give the same kind of result.
  if (isAscii(lower)) {
    for (const char c : lower) spaced.push_back(blank(static_cast<char32_t>(c)) ? ' ' : c);
  } else {
    for (const char32_t c : Text::toScalars(lower)) Text::appendScalar(spaced, blank(c) ? U' ' : c);
  }
  return oneLine(spaced);
}

std::string clean(std::string_view text) {
  std::string storage;  // the repaired copy of ill-formed text
  const std::string_view input = Text::wellFormed(text, storage);
  // Citations go first, so the gaps they leave are closed when white space is collapsed.
  std::string result = oneLine(withoutCitations(input));
  // Takes off stacked bullets one by one: "* - Call Ana" becomes "- Call Ana" and then "Call Ana".
  // Empty text has no first character and ends the loop.
  for (;;) {
    const std::string first = Text::characterPrefix(result, 1);
    if (first != "-" && first != "\u2022" && first != "*") break;
    result = Text::trimHorizontalWhitespace(std::string_view(result).substr(first.size()));
  }
  // Boxes come after the bullets because a Markdown task has its box behind one, as in "- [ ] Call
  // Ana".
  for (const std::string_view box : {"[ ] ", "[x] ", "[X] "}) {
    if (Text::startsWith(result, box)) result.erase(0, box.size());
  }
  return Text::trimWhitespaceAndNewlines(result);
}

std::string line(std::string_view text) {
  std::string result = clean(text);
  // A single full stop goes, an ellipsis stays: "Budget agreed." loses its dot, "And then..." does
  // not.
  if (Text::endsWith(result, ".") && !Text::endsWith(result, "..")) result.pop_back();
  return Text::trimHorizontalWhitespace(result);
}

std::unordered_set<std::string> meaningfulWords(std::string_view text) {
  std::string storage;  // the repaired copy of ill-formed text
  const std::string_view input = Text::wellFormed(text, storage);
  const std::string folded = Text::folded(input);
  std::unordered_set<std::string> kept;
  for (const Word& word : cutWords(folded, Apostrophes::separate)) {
    // Short words pass only with a number in them: "Call Ana on Q3" gives "call" and "q3". The set
    // stores copies, as the views end with `folded`.
    if (word.characters > 3 || word.hasNumber) kept.emplace(word.text);
  }
  return kept;
}

std::unordered_set<std::string> stems(std::string_view text, const std::unordered_set<std::string>& leaving) {
  std::unordered_set<std::string> result;
  for (const std::string& word : meaningfulWords(text)) {
    // `leaving` is held against the whole folded word, before the cut to six characters.
    // "delivery" and "delivered" both end as "delive".
    if (!leaving.contains(word)) result.insert(Text::characterPrefix(word, 6));
  }
  return result;
}

std::unordered_set<std::string> shortNames(std::string_view text) {
  std::string storage;  // the repaired copy of ill-formed text
  const std::string_view input = Text::wellFormed(text, storage);
  const std::vector<Word> words = cutWords(input, Apostrophes::separate);
  std::unordered_set<std::string> names;
  // Starts at the second word, since the first is often capitalised just for its place. Only the
  // text's first word is passed over, not that of each sentence.
  for (std::size_t i = 1; i < words.size(); ++i) {
    const Word& word = words[i];
    // These are lengths that `meaningfulWords` drops unless there is a number: "Ask Ana and Li"
    // gives "ana" and "li".
    if (word.characters < 2 || word.characters > 3) continue;
    if (Text::isUpperCase(Text::characterPrefix(word.text, 1))) names.insert(Text::folded(word.text));
  }
  return names;
}

bool sameThing(std::string_view a, std::string_view b) {
  const auto first = meaningfulWords(a);
  const auto second = meaningfulWords(b);
  // Guards the division below. Two texts without meaningful words are therefore not the same
  // thing, even when they are identical.
  if (first.empty() || second.empty()) return false;
  const auto& smaller = first.size() <= second.size() ? first : second;
  const auto& larger = first.size() <= second.size() ? second : first;
  std::size_t shared = 0;
  for (const std::string& word : smaller) shared += larger.contains(word) ? 1 : 0;
  // Measured against the smaller set, so a short text can match a longer one that contains it. Two
  // shared words of three pass with 0.67, one of two fails with 0.5.
  return static_cast<double>(shared) / static_cast<double>(smaller.size()) >= 0.6;
}

bool isQuestion(std::string_view text) {
  std::string storage;  // the repaired copy of ill-formed text
  const std::string_view input = Text::wellFormed(text, storage);
  return isQuestionOfWellFormed(input);
}

std::optional<std::string> openQuestion(std::string_view text) {
  std::string storage;  // the repaired copy of ill-formed text
  const std::string_view input = Text::wellFormed(text, storage);
  if (!isQuestionOfWellFormed(input)) return std::nullopt;
  std::size_t at = 0;
  std::optional<std::size_t> cutAt;
  eachCharacter(input, [&](std::string_view character) {
    at += character.size();
    // `at` already lies behind the character, so the cut includes the mark, and a later closing
    // mark replaces an earlier one. With an opening mark alone, `cutAt` stays empty and the whole
    // text is used.
    if (character != kOpeningMark && isQuestionMark(character)) cutAt = at;
  });
  const std::string_view cut = cutAt ? input.substr(0, *cutAt) : input;
  // Both tests see the cut text only: in "What about it? The invoice is late." the word "invoice"
  // does not help, and nothing is returned.
  if (Text::wordCount(cut) < 3 || !saysWhatAboutWellFormed(cut)) return std::nullopt;
  return std::string(cut);
}

bool saysWhatAbout(std::string_view text) {
  std::string storage;  // the repaired copy of ill-formed text
  const std::string_view input = Text::wellFormed(text, storage);
  return saysWhatAboutWellFormed(input);
}

}  // namespace vantrel::MeetingText
