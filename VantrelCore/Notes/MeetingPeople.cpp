/*
 * Works out who can be named in a meeting and turns that into prompt text and into checks on what
 * a model answers. Construction cleans the invitee list first, then counts the other side's voices
 * and attaches the names given to them; the const methods only read that state. Fewer than two
 * voices means that nobody was told apart, and the labels, the people line and the owner lookup
 * all depend on this. Owners and names are compared as sets of folded words, so case and word
 * order do not matter.
 */
#include "VantrelCore/Notes/MeetingPeople.hpp"

#include <algorithm>
#include <charconv>
#include <set>

#include "VantrelCore/Calls/Records/CallEventMatch.hpp"
#include "VantrelCore/Meetings/MeetingEcho.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// Looked up with a folded key, so new entries must be written in folded form; the same holds for
// the list below.
const std::unordered_set<std::string>& youWords() {
  static const std::unordered_set<std::string> words{"you", "tu", "usted", "vos"};
  return words;
}

// Words for everybody stand here too, because `owner` answers with one person or nothing.
const std::unordered_set<std::string>& nobodyWords() {
  static const std::unordered_set<std::string> words{
      "unassigned", "nobody",      "none",   "no one",  "noone",   "n/a",     "na",    "unknown",
      "tbd",        "them",        "they",   "someone", "somebody", "everyone", "everybody", "all",
      "the team",   "team",        "sin asignar", "no asignado", "nadie", "ninguno", "ninguna", "alguien",
      "todos",      "ellos",       "ellas",  "equipo",  "el equipo", "desconocido"};
  return words;
}

// Hyphen and apostrophe count as part of a word, so a double-barrelled name stays one word and has
// to be matched whole.
bool isWordCharacter(std::string_view character) {
  if (character == "-" || character == "'") return true;
  return Text::isLetter(character) || Text::isNumber(character);
}

std::unordered_set<std::string> foldedWordSet(std::string_view text) {
  const auto list = MeetingPeople::words(Text::folded(text));
  return {list.begin(), list.end()};
}

// The folded words of `name` hold every one of `keyWords` (folded): a first
// name alone fits a name written with first and family name.
bool holdsEvery(std::string_view name, const std::vector<std::string>& keyWords) {
  // True for an empty `keyWords`, which would fit every name; `owner` returns before calling this
  // with no words.
  const auto names = foldedWordSet(name);
  return std::all_of(keyWords.begin(), keyWords.end(), [&](const std::string& w) { return names.contains(w); });
}

// An optional leading minus and digits only, within an int.
std::optional<int> integer(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with('-')) digits.remove_prefix(1);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // The digits can still be too many for an int: "99999999999" passes the check above, fails here
  // as out of range and gives nothing.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

MeetingPeople::MeetingPeople(const std::vector<std::string>& others, int voices, bool inPerson)
    : voices(voices), inPerson(inPerson) {
  std::set<std::string> seen;
  // `others` is the parameter here and hides the member, hence `this->others` below.
  for (const auto& entry : others) {
    std::string trimmed = Text::trimWhitespaceAndNewlines(entry);
    if (trimmed.empty() || trimmed.find('@') != std::string::npos || CallEventMatch::looksLikeACode(trimmed)) continue;
    // Of entries that fold to the same text, the first spelling is kept.
    if (!seen.insert(Text::folded(trimmed)).second) continue;
    this->others.push_back(std::move(trimmed));
  }
}

MeetingPeople::MeetingPeople(const MeetingRecord& record)
    : MeetingPeople(record.event ? record.event->attendees : std::vector<std::string>{}, 0, record.isInPerson()) {
  // In a one-to-one call the other side is a single invitee, so voices stay at 0 and no names are
  // attached, whatever person numbers the segments carry.
  const bool oneToOneCall = !inPerson && record.event && record.event->oneToOne().has_value();
  if (oneToOneCall) return;
  std::set<int> persons;
  // Echoes go first, so that a person number found only on an echoed line does not count as a
  // voice.
  for (const auto& segment : MeetingEcho::removingEchoes(record.segments())) {
    if (segment.speaker == MeetingSpeaker::them && segment.person) persons.insert(*segment.person);
  }
  const int count = static_cast<int>(persons.size());
  // One voice alone is not told apart from anything, so it counts as none: person numbers {1} give
  // 0, {1, 2} give 2.
  voices = count < 2 ? 0 : count;
  for (const auto& given : record.names()) {
    // This keeps the keys of `named` within 1 to `voices`, which `told` relies on when it compares
    // the sizes. With 0 voices every given name is dropped.
    if (given.isYou || given.name.empty() || given.voice < 1 || given.voice > voices) continue;
    named[given.voice] = given.name;
  }
}

const std::unordered_set<std::string>& MeetingPeople::person() {
  static const std::unordered_set<std::string> words{"person", "persona"};
  return words;
}

// `owner` does not consult this list and gives nothing for "everyone"; a caller that wants to keep
// such an owner has to test for it beforehand.
const std::unordered_set<std::string>& MeetingPeople::everyoneWords() {
  static const std::unordered_set<std::string> words{
      "everyone", "everybody", "all",  "all of us", "todos", "todas",  "todo el mundo", "todos nosotros", "tots",
      "totes",    "tothom",    "tous", "toutes",    "tout le monde", "alle", "tutti", "tutte", "todo mundo"};
  return words;
}

std::optional<std::string> MeetingPeople::oneToOne() const {
  if (others.size() == 1) return others.front();
  return std::nullopt;
}

bool MeetingPeople::callsThem() const { return !inPerson && others.size() != 1 && voices < 2; }

std::vector<std::string> MeetingPeople::voiceLabels() const {
  std::vector<std::string> labels;
  // The counter is wider than `voices`, so it can step past the largest int and end the loop.
  for (long long voice = 1; voices >= 2 && voice <= voices; ++voice) labels.push_back("Person " + std::to_string(voice));
  return labels;
}

std::string MeetingPeople::voiceRange() const {
  // Makes sense from two voices up; `promptLine` calls it only after its branches for fewer.
  return std::string("Person 1") + (voices == 2 ? " and " : " to ") + "Person " + std::to_string(voices);
}

std::string MeetingPeople::told(std::string_view voicesWord, std::string_view unknown) const {
  if (named.empty()) {
    return std::string(voicesWord) + " told apart by sound only: " + std::string(unknown) + " each one is, is not known";
  }
  std::vector<std::string> known;
  // The map's order lists the voices by number. With 3 voices and only the second named, the text
  // tells who that one is and then, after the semicolon, that the others are not known.
  for (const auto& [voice, name] : named) known.push_back(MeetingRecord::personLabel(voice) + " is " + name);
  std::string text = std::string(voicesWord) + " told apart by sound: " + Text::join(known, ", ");
  if (static_cast<int>(named.size()) < voices) text += "; " + std::string(unknown) + " each other one is, is not known";
  return text;
}

std::string MeetingPeople::promptLine() const {
  std::string line;
  // The room is tested before the number of invitees: a single invitee in a room must not be
  // presented as the other side of a call.
  if (inPerson && voices < 2) {
    line = "This was a meeting in the room, heard through one microphone. Every line is Someone: who said what is "
           "not known, and nobody here is \"You\".";
  } else if (inPerson) {
    line = "This was a meeting in the room, heard through one microphone. People heard: " + voiceRange() + " (" +
           told("voices", "which one is the person the notes are for, or which invited person") +
           "). Nobody here is \"You\".";
  } else if (others.size() == 1) {
    // Returns at once because the only invitee is already named in the line, so "Invited:" would
    // repeat it.
    return "People on the call: You, and " + others.front() + " (the other side).";
  } else if (voices < 2) {
    line = "People on the call: You, and Them (everyone else on the call).";
  } else {
    line = "People on the call: You, and " + voiceRange() + " (" + told("other voices,", "which invited person") + ").";
  }
  if (!others.empty()) {
    // At most 12 invitees are listed; with 15, the last three are left out without a word.
    const std::size_t shown = std::min<std::size_t>(others.size(), 12);
    line += " Invited: " + Text::join(std::vector<std::string>(others.begin(), others.begin() + shown), ", ") + ".";
  }
  return line;
}

std::vector<std::string> MeetingPeople::names(long long invited) const {
  std::vector<std::string> result;
  if (!inPerson) result.emplace_back("You");
  // Compared as signed numbers before the cast: a negative `invited` gives 0 instead of a huge
  // count, and one above the list's size gives the whole list.
  const std::size_t count =
      invited <= 0 ? 0 : static_cast<std::size_t>(std::min<long long>(invited, static_cast<long long>(others.size())));
  result.insert(result.end(), others.begin(), others.begin() + static_cast<std::ptrdiff_t>(count));
  for (auto& label : voiceLabels()) result.push_back(std::move(label));
  return result;
}

// The order of the tests matters: nobody, the user, a numbered person, a named voice, then an
// invitee. A fit with a voice's name wins over one with an invitee, and an unknown text gives
// nothing rather than a guess.
std::optional<std::string> MeetingPeople::owner(std::string_view written) const {
  // Models often add marks around a name; "Ana." and "(Ana)" both become "Ana" before the lookup.
  const std::string trimmed =
      Text::trimIf(written, [](char32_t c) { return Text::isWhitespace(c) || Text::isPunctuation(c); });
  const std::string key = Text::folded(trimmed);
  if (key.empty() || nobodyWords().contains(key)) return std::nullopt;
  if (youWords().contains(key)) {
    if (inPerson) return std::nullopt;
    return std::string("You");
  }
  const auto keyWords = words(key);
  if (keyWords.empty()) return std::nullopt;
  if (keyWords.size() == 2 && person().contains(keyWords[0])) {
    // With 3 voices "persona 2" becomes "Person 2", while "person 4" gives nothing and is not
    // tried as a name. "person two" has no number and goes on to the name matching.
    if (const auto number = integer(keyWords[1])) {
      if (voices > 1 && *number >= 1 && *number <= voices) return "Person " + std::to_string(*number);
      return std::nullopt;
    }
  }
  // A name given to a voice stands for the voice, whose label the
  // transcript's turns carry: the pages write the name in its place.
  std::optional<int> namedVoice;
  int namedMatches = 0;
  for (const auto& [voice, name] : named) {
    if (!holdsEvery(name, keyWords)) continue;
    namedVoice = voice;
    ++namedMatches;
  }
  // If the text fits the names of two voices, neither is chosen and the invitees are tried next.
  if (namedMatches == 1) return MeetingRecord::personLabel(*namedVoice);
  const std::string* match = nullptr;
  int matches = 0;
  for (const auto& invitee : others) {
    if (!holdsEvery(invitee, keyWords)) continue;
    match = &invitee;
    ++matches;
  }
  if (matches == 1) return *match;
  // Two invitees called Ana make "Ana" ambiguous, so it stays as the model wrote it, trimmed,
  // instead of being tied to one of them.
  if (matches > 1) return trimmed;
  return std::nullopt;
}

bool MeetingPeople::isHeard(std::string_view name, const std::vector<NumberedTranscript::Turn>& in) const {
  if (name == "You") {
    return std::any_of(in.begin(), in.end(),
                       [](const NumberedTranscript::Turn& turn) { return turn.speaker == MeetingSpeaker::me; });
  }
  // One shared word is enough, unlike in `owner`: a turn that mentions just the first name counts.
  // A name without word characters can match by label only.
  const auto nameWords = foldedWordSet(name);
  for (const auto& turn : in) {
    if (turn.label == name) return true;
    if (nameWords.empty()) continue;
    for (const auto& word : words(Text::folded(turn.text))) {
      if (nameWords.contains(word)) return true;
    }
  }
  return false;
}

std::vector<std::string> MeetingPeople::words(std::string_view text) {
  std::vector<std::string> result;
  std::string current;
  for (const auto& character : Text::characters(text)) {
    if (isWordCharacter(character)) {
      current += character;
    } else if (!current.empty()) {
      result.push_back(std::move(current));
      // A moved-from string has no defined content, so it is cleared before the next word is
      // gathered.
      current.clear();
    }
  }
  // A word that reaches the end of the text has no separator after it to close it.
  if (!current.empty()) result.push_back(std::move(current));
  return result;
}

bool MeetingPeople::operator==(const MeetingPeople& other) const {
  // The sizes must be known to be equal before the loop below indexes both lists.
  if (voices != other.voices || inPerson != other.inPerson || named != other.named ||
      others.size() != other.others.size())
    return false;
  for (std::size_t i = 0; i < others.size(); ++i) {
    if (!Text::canonicallyEqual(others[i], other.others[i])) return false;
  }
  return true;
}

}  // namespace vantrel
