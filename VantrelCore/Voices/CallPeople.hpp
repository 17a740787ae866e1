#pragma once
// Who took part in a call or an in-person meeting, from its record: the
// people with the names to show, how many there were, the short people line
// that sums them up ("You, Person 1 and 2 others") and where a name sits
// among them. Pure functions; the record is only read.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"

namespace vantrel::CallPeople {

struct Person {
  std::string name;  // "You", a given name, "Person N", an attendee or "Them"
  bool isYou = false;
  std::optional<int> voice;
  bool operator==(const Person&) const = default;
};

// Where a name sits among the people.
struct Seat {
  // The k-th other participant, from 0; Person N sits at N - 1.
  struct Other {
    int index = 0;
    bool operator==(const Other&) const = default;
  };
  struct You {
    bool operator==(const You&) const = default;
  };
  // Not one of the people.
  struct Unknown {
    bool operator==(const Unknown&) const = default;
  };
  using Value = std::variant<Other, You, Unknown>;

  Value value;

  Seat(Other v) : value(v) {}
  Seat(You v) : value(v) {}
  Seat(Unknown v) : value(v) {}
  bool operator==(const Seat&) const = default;
};

// The people in the order to show.
std::vector<Person> people(const MeetingRecord& of);

// How many took part: in the room the people found; in a call at least the
// user and every invited person with a name.
int count(const MeetingRecord& of);

// The people line, localised: all labels when at most three people are all
// listed, else the first two and "1 other" or "N others"; with no people
// "N people" for a known count of 2 or more, else none. A later "Them" reads
// "them".
std::optional<std::string> line(const std::vector<Person>& people, std::optional<int> count);

// The seat of a name written in text (trimmed, case ignored): "You", a
// participant's name, "Person N", or a participant whose first word it
// shares; "Someone" and other names are unknown.
Seat seat(std::string_view of, const std::vector<Person>& in);

// "A", "A and B", "A, B and C" (localised; no comma before "and").
std::string joined(const std::vector<std::string>& texts);

}  // namespace vantrel::CallPeople
