/*
 * Cleans a transcript line by trimming it, deciding whether to drop it, collapsing repeats and
 * then capitalising sentence starts. Matching is done on folded words, so case, accents and
 * punctuation do not affect it, while the result is put together from the original characters and
 * tokens. The phrase tables are folded by the same function as the text and then only read. Two
 * rules for sentence ends live side by side: a plain one splits the text for the drop decision, a
 * stricter one that knows abbreviations decides where a capital goes.
 */
#include "VantrelCore/Voices/MeetingWords.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "VantrelCore/Platform/Locale.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Voices/MeetingKnownWords.hpp"

namespace vantrel::MeetingWords {

namespace {

// A sentence must equal one of these as a whole after folding, so "Thanks for watching the demo"
// is not caught. The array size must match the number of phrases: a larger one would leave null
// pointers at the end, which the folding loop would then read.
constexpr std::array<const char*, 40> kStockPhrases = {
    // English
    "Thanks for watching", "Thank you for watching", "Thank you so much for watching",
    "Thank you very much for watching", "Please subscribe", "Subscribe to my channel", "Please subscribe to my channel",
    "Subscribe to the channel", "Please subscribe to the channel", "Like and subscribe", "Please like and subscribe",
    "Don't forget to subscribe", "Don't forget to like and subscribe", "See you in the next video",
    // Spanish
    "Gracias por ver", "Gracias por ver el v\u00EDdeo", "Gracias por ver este v\u00EDdeo", "Muchas gracias por ver",
    "Muchas gracias por ver el v\u00EDdeo", "Gracias por vernos", "Gracias por mirar", "Suscr\u00EDbete",
    "Suscr\u00EDbete al canal", "Suscr\u00EDbete a mi canal", "No olvides suscribirte", "No olvides suscribirte al canal",
    "Dale like y suscr\u00EDbete", "Nos vemos en el pr\u00F3ximo v\u00EDdeo", "Hasta el pr\u00F3ximo v\u00EDdeo",
    // German
    "Danke f\u00FCrs Zuschauen", "Vielen Dank f\u00FCrs Zuschauen",
    // French
    "Merci d'avoir regard\u00E9", "Merci d'avoir regard\u00E9 cette vid\u00E9o", "Abonnez-vous",
    // Italian
    "Grazie per la visione", "Grazie per aver guardato", "Iscriviti al canale",
    // Portuguese
    "Obrigado por assistir", "Obrigada por assistir", "Inscreva-se no canal"};

// Compared with the start of a sentence only, so an entry stops before the part that varies, such
// as a name. The array size must match the number of entries here too.
constexpr std::array<const char*, 16> kCreditOpenings = {
    "Subtitles by",          "Subtitled by",
    "Captions by",           "Captioning by",
    "Subt\u00EDtulos por",   "Subt\u00EDtulos realizados por",
    "Subtitulado por",       "Untertitel im Auftrag",
    "Untertitel der",        "Untertitel von",
    "Sous-titres r\u00E9alis\u00E9s par", "Sous-titres par",
    "Sottotitoli creati",    "Sottotitoli a cura di",
    "Legendas pela",         "Legendas por"};

// Bare lower-case language codes, compared exactly with what Locale::languageCode returns.
constexpr std::array<const char*, 4> kUncased = {"ja", "ko", "zh", "yue"};
// Lower case and without the closing full stop, since endsSentence compares bare lower-cased
// letters. Forms with a full stop inside, such as "e.g.", need no entry because endsSentence
// already refuses them.
constexpr std::array<const char*, 7> kAbbreviations = {"etc", "vs", "approx", "aprox", "bzw", "usw", "cf"};

const std::unordered_set<std::string>& stockPhrases() {
  static const std::unordered_set<std::string> phrases = [] {
    std::unordered_set<std::string> out;
    // The key must be built just as isInvented builds its own, folded words joined by one space,
    // or nothing would match. "Don't" gives the two words "don" and "t" on both sides.
    for (const char* phrase : kStockPhrases) out.insert(Text::join(words(phrase), " "));
    return out;
  }();
  return phrases;
}

// Kept as word lists, not joined strings, so that a prefix can only match at whole words.
const std::vector<std::vector<std::string>>& creditOpenings() {
  static const std::vector<std::vector<std::string>> openings = [] {
    std::vector<std::vector<std::string>> out;
    for (const char* opening : kCreditOpenings) out.push_back(words(opening));
    return out;
  }();
  return openings;
}

bool isLetterOrNumber(std::string_view character) { return Text::isLetter(character) || Text::isNumber(character); }

bool isWhitespaceCharacter(std::string_view character) {
  const auto first = Text::firstScalar(character);
  return first && Text::isWhitespace(*first);
}

// Takes folded words. A sentence of 11 words or more is refused before anything else is looked at;
// after that either the site's two words side by side anywhere, or a known opening at the front,
// is enough.
bool isCredit(const std::vector<std::string>& sentenceWords) {
  if (sentenceWords.size() > static_cast<std::size_t>(longestCredit)) return false;
  // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
  for (std::size_t i = 0; i + 1 < sentenceWords.size(); ++i) {
    if (sentenceWords[i] == creditSiteName && sentenceWords[i + 1] == creditSiteDomain) return true;
  }
  return std::any_of(creditOpenings().begin(), creditOpenings().end(), [&](const std::vector<std::string>& opening) {
    // The length test has to come first: std::equal reads as many words from the sentence as the
    // opening has.
    return sentenceWords.size() >= opening.size() &&
           std::equal(opening.begin(), opening.end(), sentenceWords.begin());
  });
}

// The character upper-cased in the locale; a character that upper-cases to
// several ("ß" to "SS") keeps only the first of them upper-case.
std::string capitalisedCharacter(const std::string& character, std::string_view locale) {
  const std::string upper = Text::uppercased(character, locale);
  if (Text::characterCount(upper) <= 1) return upper;
  const std::string head = Text::characterPrefix(upper, 1);
  // For "ß" the upper-case form is "SS": the head is "S", the rest becomes "s", and the result is
  // "Ss".
  return head + Text::lowercased(std::string_view(upper).substr(head.size()));
}

// Tells capitalised whether the next letter starts a sentence. A mark at the very end of the text
// gives false, which is harmless there because no letter follows it.
bool endsSentence(const std::vector<std::string>& characters, std::size_t at) {
  const std::string& c = characters[at];
  if (c != "." && c != "?" && c != "!") return false;
  if (at + 1 >= characters.size() || !isWhitespaceCharacter(characters[at + 1])) return false;
  if (c != ".") return true;
  // Walks back to the start of the word before the full stop. If there is none, as in "so . then",
  // the full stop ends nothing.
  std::size_t start = at;
  while (start > 0 && !isWhitespaceCharacter(characters[start - 1])) --start;
  if (start == at) return false;
  // Keeps "3. item" and the last dot of "Wait... what" from starting a sentence.
  if (!Text::isLetter(characters[at - 1])) return false;
  std::string letters;
  for (std::size_t i = start; i < at; ++i) {
    if (characters[i] == ".") return false;
    // Other characters are left out, so "(etc." is still compared as "etc".
    if (Text::isLetter(characters[i])) letters += characters[i];
  }
  const std::string lower = Text::lowercased(letters);
  return std::none_of(kAbbreviations.begin(), kAbbreviations.end(),
                      [&](const char* abbreviation) { return lower == abbreviation; });
}

}  // namespace

std::vector<std::string> words(std::string_view text) { return Text::foldedWords(text); }

// Characters are copied before they are tested, so the pieces joined together give the text back.
// White space after a mark opens the next piece: "Hi. " gives "Hi." and " ", and callers must cope
// with such wordless pieces.
std::vector<std::string> sentences(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  const auto characters = Text::characters(text);
  for (std::size_t i = 0; i < characters.size(); ++i) {
    current += characters[i];
    const std::string& c = characters[i];
    if ((c == "." || c == "?" || c == "!") &&
        (i + 1 == characters.size() || isWhitespaceCharacter(characters[i + 1]))) {
      out.push_back(std::move(current));
      // A moved-from string has no specified content, so it is cleared before it is used again.
      current.clear();
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// One sentence that is neither a stock phrase nor a credit keeps the whole line, so real speech
// followed by a sign-off is not dropped. Wordless pieces are skipped, and a text made only of them
// gives false.
bool isInvented(std::string_view text) {
  bool any = false;
  for (const auto& sentence : sentences(text)) {
    const auto sentenceWords = words(sentence);
    if (sentenceWords.empty()) continue;
    any = true;
    if (!stockPhrases().contains(Text::join(sentenceWords, " ")) && !isCredit(sentenceWords)) return false;
  }
  return any;
}

// Scans from left to right over tokens and a parallel list of their folded forms; equality is
// judged on the forms, output is taken from the tokens. In "no no No, wait" the first three forms
// are equal, and "no" with the comma of the third gives "no, wait".
std::string collapsingRepeats(std::string_view text) {
  const auto tokens = MeetingKnownWords::tokens(text);
  std::vector<std::optional<std::string>> forms;
  forms.reserve(tokens.size());
  for (const auto& token : tokens) {
    const auto characters = Text::characters(token.text);
    const bool hasLetter = std::any_of(characters.begin(), characters.end(),
                                       [](const std::string& c) { return Text::isLetter(c); });
    // A token without a letter has no form and blocks any phrase holding it, so "5 5 5" stays as
    // spoken.
    forms.push_back(hasLetter ? std::optional<std::string>(Text::join(words(token.text), "")) : std::nullopt);
  }

  std::vector<std::string> out;
  bool changed = false;
  std::size_t at = 0;
  while (at < tokens.size()) {
    bool collapsed = false;
    // Shorter phrases are tried first, so "ha" said six times becomes one "ha" and not the "ha ha"
    // that a two-word match would leave.
    for (std::size_t length = 1; length <= static_cast<std::size_t>(longestRepeat); ++length) {
      // Longer phrases would need even more tokens than remain, so the search stops here.
      if (tokens.size() - at < length * repeatsToCollapse) break;
      if (!std::all_of(forms.begin() + static_cast<std::ptrdiff_t>(at),
                       forms.begin() + static_cast<std::ptrdiff_t>(at + length),
                       [](const auto& form) { return form.has_value(); })) {
        continue;
      }
      std::size_t blocks = 1;
      while (at + (blocks + 1) * length <= tokens.size() &&
             std::equal(forms.begin() + static_cast<std::ptrdiff_t>(at),
                        forms.begin() + static_cast<std::ptrdiff_t>(at + length),
                        forms.begin() + static_cast<std::ptrdiff_t>(at + blocks * length))) {
        ++blocks;
      }
      if (blocks < static_cast<std::size_t>(repeatsToCollapse)) continue;
      for (std::size_t i = at; i + 1 < at + length; ++i) out.push_back(tokens[i].text);
      const auto& last = tokens[at + length - 1];
      const auto& lastOfAll = tokens[at + blocks * length - 1];
      // The final word keeps its own lead and core but takes the closing punctuation of the whole
      // run, so a comma or full stop after the last repeat survives.
      out.push_back(last.lead + last.core + lastOfAll.trail);
      at += blocks * length;
      changed = true;
      collapsed = true;
      break;
    }
    if (!collapsed) {
      out.push_back(tokens[at].text);
      ++at;
    }
  }
  return changed ? Text::join(out, " ") : std::string(text);
}

// Goes through the text once with a flag that says a sentence start is still waiting for its first
// letter or number. A locale without a language code is treated as one with letter case.
std::string capitalised(std::string_view text, std::string_view locale) {
  if (const auto language = Locale::languageCode(locale)) {
    if (std::any_of(kUncased.begin(), kUncased.end(), [&](const char* code) { return *language == code; })) {
      return std::string(text);
    }
  }
  const auto characters = Text::characters(text);
  std::string out;
  out.reserve(text.size());
  bool sentenceStart = true;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const std::string& c = characters[i];
    if (sentenceStart) {
      // Quotes, spaces and opening marks pass through with the flag still set, so "¿qué" becomes
      // "¿Qué".
      if (!isLetterOrNumber(c)) {
        out += c;
        continue;
      }
      // A digit uses up the sentence start as well: "3 dogs" keeps its small "d".
      sentenceStart = false;
      bool hasCapital = false;
      for (std::size_t j = i + 1; j < characters.size() && !isWhitespaceCharacter(characters[j]); ++j) {
        if (Text::isUpperCase(characters[j])) {
          hasCapital = true;
          break;
        }
      }
      out += Text::isLowerCase(c) && !hasCapital ? capitalisedCharacter(c, locale) : c;
      continue;
    }
    out += c;
    // Looks at the original characters, not at the output, whose length may differ once a
    // character has been capitalised.
    if (endsSentence(characters, i)) sentenceStart = true;
  }
  return out;
}

// The drop decision comes first, on the wording as it was recognised. Capitals come last, so that
// sentence starts are found in the text that is returned, after collapsing has removed words and
// punctuation.
std::optional<std::string> kept(std::string_view line, std::string_view locale) {
  const std::string trimmed = Text::trimWhitespaceAndNewlines(line);
  if (words(trimmed).empty() || isInvented(trimmed)) return std::nullopt;
  return capitalised(collapsingRepeats(trimmed), locale);
}

}  // namespace vantrel::MeetingWords
