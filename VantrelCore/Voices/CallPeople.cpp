#include "VantrelCore/Voices/CallPeople.hpp"

#include <algorithm>

#include "VantrelCore/Meetings/MeetingEcho.hpp"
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

}  // namespace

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
    const bool listed = std::any_of(numbered.begin(), numbered.end(), [&](const Person& other) {
      return other.isYou == person.isYou && Text::lowercased(other.name) == folded;
    });
    if (!listed) numbered.push_back(std::move(person));
  }

  if (inPerson) {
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
  const auto spoken = MeetingEcho::removingEchoes(of.segments());
  if (std::any_of(spoken.begin(), spoken.end(), [](const MeetingSegment& s) { return s.speaker == MeetingSpeaker::them; })) {
    return {you(), Person{"Them", false, MeetingRecord::otherSide}};
  }
  return {you()};
}

int count(const MeetingRecord& of) {
  const int found = static_cast<int>(people(of).size());
  if (of.isInPerson()) return found;
  return std::max(found, 1 + static_cast<int>(namedAttendees(of).size()));
}

}  // namespace vantrel::CallPeople
