// Sketches of the other side's voices, for naming them: quotes, and names
// from self-introductions and the calendar's invitees.
#include <algorithm>

#include "VantrelCore/Meetings/MeetingEcho.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Notes/NumberedTranscript.hpp"
#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Voices/MeetingNaming.hpp"

namespace vantrel::MeetingNaming {

namespace {

// A lead-in phrase (English, Spanish, Catalan), an optional article, then one
// or two words of at least two characters. Compiled case-insensitively, so
// the capital class also takes small letters: the capital tests come after.
constexpr std::string_view kIntroduction =
    "(?:\\b(?:I'm|I am|my name is|call me|soy|me llamo|mi nombre es|s\u00F3c|soc|em dic|el meu nom \u00E9s)"
    "(?:\\s+(?:el|la|en|na|l'))?\\s+)(\\p{Lu}[\\p{L}'\u2019-]+(?:\\s+\\p{Lu}[\\p{L}'\u2019-]+)?)";

constexpr std::size_t kQuoteLimit = 140;

// A name word: it begins with a capital and is not a word of `notNames`.
bool isNameWord(std::string_view word) {
  // The pattern ignores case, so the capital is tested here, and "going" fails on its first
  // character. "Sorry" passes that test but folds to "sorry", a word of `notNames`, and is refused
  // too.
  return Text::isUpperCase(Text::characterPrefix(word, 1)) && !notNames().count(Text::folded(word));
}

bool isPunctuationOrWhitespace(char32_t c) { return Text::isPunctuation(c) || Text::isWhitespace(c); }

// Keeps the introducing turn's index in the `turns` of `sketches` beside the name, so that the
// quote can show the words the name was heard in.
struct Introduced {
  Introduction introduction;
  std::size_t turn = 0;
};

}  // namespace

// Words are folded before the lookup, so a new entry with a capital or an accent would not match:
// write "aqui", not "aquí".
const std::unordered_set<std::string>& notNames() {
  static const std::unordered_set<std::string> words{
      // English
      "sorry", "sure", "fine", "good", "ok", "okay", "not", "going", "here", "there", "back", "ready", "done", "happy",
      "glad", "just", "so", "very", "really", "the", "a", "an", "from", "in", "at", "on", "yes", "no", "also", "still",
      "english", "spanish", "catalan", "french", "german", "italian", "american", "british", "i", "it", "and", "but",
      "with", "like", "afraid", "thinking",
      // Spanish and Catalan
      "de", "del", "la", "el", "un", "una", "muy", "yo", "aqui", "bueno", "buena", "si", "tambien", "espanol",
      "espanola", "catalana", "ingles", "frances", "mas", "que", "porque", "consciente", "molt", "doncs", "jo", "nou",
      "nova"};
  return words;
}

std::optional<Introduction> introductionMatch(std::string_view in) {
  static const Regex pattern(kIntroduction, RegexOptions{.caseInsensitive = true});
  std::vector<RegexMatch> matches;
  try {
    matches = pattern.allMatches(in);
  } catch (const RegexError&) {
    return std::nullopt;
  }
  for (const auto& match : matches) {
    if (match.groups.size() < 2 || !match.groups[1].found) continue;
    const RegexRange& whole = match.range();
    const RegexRange& group = match.groups[1];
    // Must come before the cuts below: a group starting before its match would make the length of
    // the lead-in wrap around.
    if (group.location < whole.location || group.location + group.length > in.size()) continue;
    std::vector<std::string> words;
    for (auto& part : Text::split(in.substr(group.location, group.length), " ")) {
      if (!part.empty()) words.push_back(std::move(part));
    }
    if (words.empty() || !isNameWord(words[0])) continue;
    std::string name = words[0];
    if (words.size() > 1 && isNameWord(words[1])) name += " " + words[1];
    std::string heard(in.substr(whole.location, group.location - whole.location));
    heard += name;
    return Introduction{std::move(name), std::move(heard)};
  }
  return std::nullopt;
}

std::optional<std::string> introduction(std::string_view in) {
  auto match = introductionMatch(in);
  if (!match) return std::nullopt;
  return std::move(match->name);
}

std::string excerpt(std::string_view text, std::size_t limit) {
  const std::string line = Text::join(Text::splitWhitespace(text), " ");
  if (Text::characterCount(line) <= limit) return line;
  std::string prefix = Text::characterPrefix(line, limit);
  // The last word of the prefix may be cut in the middle, so it goes: "one two three" with a limit
  // of 9 gives "one two t", then "one two" and the ellipsis. A prefix without a space is part of
  // one long word and stays cut at the limit.
  if (const auto space = prefix.rfind(' '); space != std::string::npos) prefix.resize(space);
  return Text::trimIf(prefix, isPunctuationOrWhitespace) + "\u2026";
}

// Turns are referred to by their index in one list, made after the echoes are removed.
// `turnVoices` runs parallel to it, so neither may be reordered or filtered alone.
std::vector<Sketch> sketches(const MeetingRecord& of) {
  const std::vector<int> voices = of.voices();
  if (voices.empty()) return {};
  const std::vector<MeetingSegment> turns = MeetingFiles::turns(MeetingEcho::removingEchoes(of.segments()), {}, std::nullopt);
  std::vector<std::optional<int>> turnVoices;
  turnVoices.reserve(turns.size());
  for (const auto& turn : turns) turnVoices.push_back(of.voice(turn));

  // The first introduction of each voice.
  std::map<int, Introduced> introduced;
  for (std::size_t t = 0; t < turns.size(); ++t) {
    // Turns without a voice are passed over, and so are later turns of a voice whose introduction
    // is already found.
    if (!turnVoices[t] || introduced.count(*turnVoices[t])) continue;
    if (auto found = introductionMatch(turns[t].text)) introduced.emplace(*turnVoices[t], Introduced{std::move(*found), t});
  }

  std::vector<std::string> invitees;
  if (!of.isInPerson() && of.event) {
    for (const auto& attendee : of.event->attendees) {
      std::string name = Text::join(Text::splitWhitespace(attendee), " ");
      if (!name.empty()) invitees.push_back(std::move(name));
    }
  }

  std::vector<Sketch> result;
  result.reserve(voices.size());
  for (const int v : voices) {
    Sketch sketch;
    sketch.voice = v;
    std::vector<std::size_t> own;
    for (std::size_t t = 0; t < turns.size(); ++t)
      if (turnVoices[t] == v) own.push_back(t);
    sketch.turns = static_cast<int>(own.size());

    const auto intro = introduced.find(v);
    std::optional<std::size_t> quoteTurn;
    // The introducing turn is the best quote. Without one, the first turn of 8 to 24 words is
    // taken, else the longest, the earlier of two equals: turns of 3, 30 and 12 words give the
    // third, turns of 3, 30 and 5 the second. Starting from -1 lets a turn of no words still be
    // chosen.
    if (intro != introduced.end()) {
      quoteTurn = intro->second.turn;
    } else {
      long long mostWords = -1;
      std::optional<std::size_t> longest;
      for (const std::size_t t : own) {
        const long long words = NumberedTranscript::words(turns[t].text);
        if (words >= 8 && words <= 24) {
          quoteTurn = t;
          break;
        }
        if (words > mostWords) {
          mostWords = words;
          longest = t;
        }
      }
      if (!quoteTurn) quoteTurn = longest;
    }
    if (quoteTurn) sketch.quote = Sketch::Quote{excerpt(turns[*quoteTurn].text, kQuoteLimit), turns[*quoteTurn].start};

    // A voice with no turns left has nothing to take a label from, so an empty segment carrying
    // its number is asked about instead.
    sketch.label = own.empty() ? of.voiceLabel(MeetingSegment(MeetingSpeaker::them, 0, 0, "", v))
                               : of.voiceLabel(turns[own.front()]);

    // Names given to other voices are not offered again. The name this voice already has is not
    // among them, so it can still be suggested.
    std::vector<std::string> taken;
    for (const auto& name : of.names())
      if (name.voice != v) taken.push_back(Text::folded(name.name));
    // The introduction goes first because the first of two names that fold alike is kept. With
    // "Nuria" introduced and "NURIA" and "Nuria Pérez" invited, the suggestions are "Nuria", with
    // its `heard` text, and "Nuria Pérez".
    std::vector<Sketch::Suggestion> candidates;
    if (intro != introduced.end())
      candidates.push_back(Sketch::Suggestion{intro->second.introduction.name, intro->second.introduction.heard});
    for (const auto& invitee : invitees) candidates.push_back(Sketch::Suggestion{invitee, std::nullopt});
    std::vector<std::string> kept;
    for (auto& candidate : candidates) {
      std::string folded = Text::folded(candidate.name);
      if (std::find(taken.begin(), taken.end(), folded) != taken.end()) continue;
      if (std::find(kept.begin(), kept.end(), folded) != kept.end()) continue;
      kept.push_back(std::move(folded));
      sketch.suggestions.push_back(std::move(candidate));
    }
    result.push_back(std::move(sketch));
  }
  return result;
}

}  // namespace vantrel::MeetingNaming
