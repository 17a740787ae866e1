#pragma once
// Who took part in a call or an in-person meeting, from its record. So far the
// people with the names to show and how many there were.
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"

namespace vantrel::CallPeople {

struct Person {
  std::string name;  // "You", a given name, "Person N", an attendee or "Them"
  bool isYou = false;
  std::optional<int> voice;
  bool operator==(const Person&) const = default;
};

// The people in the order to show.
std::vector<Person> people(const MeetingRecord& of);

// How many took part: in the room the people found; in a call at least the
// user and every invited person with a name.
int count(const MeetingRecord& of);

}  // namespace vantrel::CallPeople
