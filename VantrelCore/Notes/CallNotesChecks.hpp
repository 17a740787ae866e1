#pragma once
// The second-pass checks of notes written on the Mac: one short question to
// the on-device model per to-do owner, to-do, decision or open question,
// showing only the transcript lines the entry rests on (fitted into a window
// of `windowLimit` characters), and the reading of its one-word reply.
//
// The host app pairs the pieces so: owner by name — `whoPrompt`,
// `whoInstructions`, `reply(text, naming, among)`; owner by letter —
// `takenOnPrompt`, `takenOnInstructions`, `choice`; to-do —
// `todoPrompt`, `todoInstructions`, `choice`; decision —
// `decisionPrompt`, `decisionInstructions`, `firstOf`; open question
// — `prompt`, `questionInstructions`, `reply`. The answers go back to
// the ledger keyed by each check's `index`.
//
// Lengths are in characters. Every text placed between the transcript
// markers goes through PromptMarkers::neutralised. Pure functions; the word
// sets and instruction texts are built once, thread-safely. Unreadable
// replies read as `unclear`, never as an error.
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Notes/MeetingPeople.hpp"
#include "VantrelCore/Notes/NumberedTranscript.hpp"

namespace vantrel::CallNotesChecks {

inline constexpr int limit = 8;           // open questions checked in one meeting
inline constexpr int ownerLimit = 16;     // to-do owners checked
inline constexpr int todoLimit = 16;      // to-dos checked
inline constexpr int decisionLimit = 12;  // decisions checked
inline constexpr int reach = 3;           // lines after an open question's last cited line shown with it
inline constexpr int windowLimit = 3000;  // characters of transcript text in one check

using Turns = std::vector<NumberedTranscript::Turn>;

struct Owner {
  int index = 0;        // the to-do's position in the ledger
  std::string task{};
  std::string owner{};  // the owner to confirm; "You" for the user
  Turns lines{};
  bool operator==(const Owner&) const = default;
};

struct Todo {
  int index = 0;
  std::string task{};
  Turns lines{};
  bool operator==(const Todo&) const = default;
};

struct Decision {
  int index = 0;
  std::string decision{};
  Turns lines{};
  bool operator==(const Decision&) const = default;
};

struct Question {
  int index = 0;
  std::string question{};
  Turns lines{};
  bool operator==(const Question&) const = default;
};

enum class Answer { yes, no, unclear };

// Reading a reply; anything unreadable is `unclear`.
// The first yes word gives `yes`, the first no word `no` (after leading
// "answer", "option" … words); anything else `unclear`.
Answer reply(std::string_view reply);
// "a" `yes`, "b" `no`, else `unclear`.
Answer choice(std::string_view reply);
// "a" `yes`; "b", "c" or "d" `no`; else `unclear`.
Answer firstOf(std::string_view reply);
// The owner check by name: `yes` when the reply names a person whose name
// holds every word of `naming`, `no` for someone else or nobody, else `unclear`.
Answer reply(std::string_view reply, std::string_view naming, const MeetingPeople& among);

std::string whoPrompt(const Owner& check, const MeetingPeople& people);
std::string takenOnPrompt(const Owner& check, const MeetingPeople& people);
std::string todoPrompt(const Todo& check, const MeetingPeople& people);
std::string decisionPrompt(const Decision& check, const MeetingPeople& people);
std::string prompt(const Question& check);

// One "[S12 4:05 Label] text" line per turn (never ", marked"), the texts
// fitted to `limit` together.
std::string transcript(const Turns& turns, int limit);
// The texts unchanged when they fit `limit` together; otherwise every text
// longer than the common cap becomes its head, " … " and its tail.
std::vector<std::string> fitted(const std::vector<std::string>& texts, int limit);

const std::string& whoInstructions();
const std::string& takenOnInstructions();
const std::string& todoInstructions();
const std::string& decisionInstructions();
const std::string& questionInstructions();

}  // namespace vantrel::CallNotesChecks
