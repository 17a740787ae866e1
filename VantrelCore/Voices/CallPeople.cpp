/*
 * Works out who took part in a meeting and how to show it. `people` builds the list from the
 * record, `count` widens its size by the invited names, and `line` turns both into one short text
 * through `joined`. `seat` goes the other way, from a written name to a position in such a list.
 */
#include "VantrelCore/Voices/CallPeople.hpp"

#include <algorithm>
#include <charconv>

#include "VantrelCore/Meetings/MeetingEcho.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::CallPeople {

namespace {

Person you() { return Person{"You", true, std::nullopt}; }

std::vector<std::string> namedAttendees(const MeetingRecord& record) {
  std::vector<std::string> names;
  if (!record.event) return names;
  for (const auto& attendee : record.event->attendees) {
    std::string name = Text::trimWhitespace(attendee);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

// The first piece between spaces that is not empty.
std::string_view firstWord(std::string_view text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  const auto end = text.find(' ', begin);
  return text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

// An optional sign, then ASCII digits only; nothing out of range.
std::optional<long long> integer(std::string_view text) {
  // std::from_chars accepts a minus sign but no plus, so the plus is taken off here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) { return Text::lowercased(a) == Text::lowercased(b); }

// The seat of the k-th other participant.
Seat otherSeat(const Person& person, int k) {
  // Voice 3 sits at index 2 even when voices 1 and 2 are not listed. Without a voice, or with one
  // below 1, the place among the others decides.
  if (person.voice && *person.voice >= 1) return Seat::Other{*person.voice - 1};
  return Seat::Other{k};
}

}  // namespace

// The first source that gives an answer wins. In a call the order is a name given to the other
// side, the partner of a one-to-one event, the separate voices, at least two named attendees, then
// "Them" if the other side was heard, and last the user alone.
std::vector<Person> people(const MeetingRecord& of) {
  const bool inPerson = of.isInPerson();
  if (inPerson && of.isOneVoiceRoom()) {
    if (const auto label = of.givenLabel(MeetingRecord::otherSide)) {
      return {Person{*label, of.givenName(MeetingRecord::otherSide)->isYou, MeetingRecord::otherSide}};
    }
  }

  std::vector<Person> numbered;
  for (const int voice : of.voices()) {
    if (voice == MeetingRecord::otherSide) continue;
    Person person{MeetingRecord::personLabel(voice), false, voice};
    if (const auto given = of.givenName(voice)) {
      person.isYou = given->isYou;
      person.name = given->isYou ? "You" : given->name;
    }
    const std::string folded = Text::lowercased(person.name);
    // Voices with the same name are one person, and the first voice stays: 2 and 5 both named
    // "Alex" give one entry with voice 2.
    const bool listed = std::any_of(numbered.begin(), numbered.end(), [&](const Person& other) {
      return other.isYou == person.isYou && Text::lowercased(other.name) == folded;
    });
    if (!listed) numbered.push_back(std::move(person));
  }

  if (inPerson) {
    // Moves the user to the front and leaves the others in their order. Nobody is added, so a room
    // without voices gives an empty list.
    std::stable_partition(numbered.begin(), numbered.end(), [](const Person& p) { return p.isYou; });
    return numbered;
  }

  if (const auto label = of.givenLabel(MeetingRecord::otherSide)) {
    return {you(), Person{*label, false, MeetingRecord::otherSide}};
  }
  if (of.event) {
    if (auto partner = of.event->oneToOne()) return {you(), Person{std::move(*partner), false, MeetingRecord::otherSide}};
  }
  if (!numbered.empty()) {
    numbered.insert(numbered.begin(), you());
    return numbered;
  }
  if (const auto attendees = namedAttendees(of); attendees.size() >= 2) {
    std::vector<Person> result{you()};
    for (const auto& name : attendees) result.push_back(Person{name, false, std::nullopt});
    return result;
  }
  // Echoes go first, so a segment removed as an echo cannot by itself put "Them" in the list.
  const auto spoken = MeetingEcho::removingEchoes(of.segments());
  if (std::any_of(spoken.begin(), spoken.end(), [](const MeetingSegment& s) { return s.speaker == MeetingSpeaker::them; })) {
    return {you(), Person{"Them", false, MeetingRecord::otherSide}};
  }
  return {you()};
}

int count(const MeetingRecord& of) {
  const int found = static_cast<int>(people(of).size());
  if (of.isInPerson()) return found;
  // The 1 is the user: with five named attendees and only "Them" found, this is max(2, 6) = 6.
  return std::max(found, 1 + static_cast<int>(namedAttendees(of).size()));
}

std::optional<std::string> line(const std::vector<Person>& people, std::optional<int> count) {
  const long long n = static_cast<long long>(people.size());
  const long long total = count ? std::max<long long>(n, *count) : n;
  if (people.empty()) {
    if (total < 2) return std::nullopt;
    return Localized::format("%lld people", {total});
  }
  std::vector<std::string> labels;
  labels.reserve(people.size());
  for (std::size_t i = 0; i < people.size(); ++i) {
    std::string label = MeetingRecord::shownLabel(people[i].name);
    if (i > 0 && people[i].name == "Them") label = Text::lowercased(label);
    labels.push_back(std::move(label));
  }
  // Four people become two labels and "2 others"; two people with a count of 3 become both labels
  // and "1 other". The total is never below the list's size, so at least one is left over here.
  if (total > 3 || total != n) {
    labels.resize(std::min<std::size_t>(labels.size(), 2));
    const long long rest = total - static_cast<long long>(labels.size());
    labels.push_back(rest == 1 ? Localized::text("1 other") : Localized::format("%lld others", {rest}));
  }
  return joined(labels);
}

Seat seat(std::string_view of, const std::vector<Person>& in) {
  const std::string name = Text::trimWhitespaceAndNewlines(of);
  if (sameIgnoringCase(name, "You")) return Seat::You{};
  std::vector<const Person*> others;
  for (const auto& person : in)
    if (!person.isYou) others.push_back(&person);
  // Full names are tried before first words: with "Alex B" and "Alex C" listed, "alex c" finds the
  // second, while "Alex" alone finds the first.
  for (std::size_t k = 0; k < others.size(); ++k) {
    if (sameIgnoringCase(others[k]->name, name)) return otherSeat(*others[k], static_cast<int>(k));
  }
  constexpr std::string_view person = "Person ";
  if (std::string_view(name).substr(0, person.size()) == person) {
    if (const auto number = integer(std::string_view(name).substr(person.size()))) {
      // "Person 3" gives index 2, whether or not such a person is listed. Subtracting as a double
      // avoids integer overflow at the lowest value, and "Person 0" is raised to 0.
      return Seat::Other{std::max(0, Numbers::saturating<int>(static_cast<double>(*number) - 1))};
    }
  }
  const std::string_view word = firstWord(name);
  if (word.empty() || name == MeetingRecord::someone) return Seat::Unknown{};
  for (std::size_t k = 0; k < others.size(); ++k) {
    if (sameIgnoringCase(firstWord(others[k]->name), word)) return otherSeat(*others[k], static_cast<int>(k));
  }
  return Seat::Unknown{};
}

std::string joined(const std::vector<std::string>& texts) {
  if (texts.empty()) return "";
  // Without this return the head would be empty and the text would start with the "and".
  if (texts.size() == 1) return texts.front();
  const std::vector<std::string> head(texts.begin(), texts.end() - 1);
  return Localized::format("%@ and %@", {Text::join(head, ", "), texts.back()});
}

}  // namespace vantrel::CallPeople
