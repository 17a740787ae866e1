#pragma once
// Every prompt with which meeting notes are asked of a language model, and
// the fixed instructions that go with them: the per-part prompt over one
// chunk of the numbered transcript, the wrap-up prompt over the ledger's
// numbered facts, and the online prompt over the whole meeting; with the
// jots placed beside the chunks they belong to, the line that says who
// "Them" is, and the line that gives the meeting's length.
//
// The prompts are the contract with the models: the readers of the answers
// rely on their wording, labels and limits. Everything a person said, typed
// or was named that goes into a prompt passes PromptMarkers::neutralised, so
// it cannot close a block of the prompt. Lengths are in characters (grapheme
// clusters). Pure functions; the tables and instruction texts are built once,
// thread-safely.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Notes/MeetingLedger.hpp"
#include "VantrelCore/Notes/MeetingPeople.hpp"
#include "VantrelCore/Notes/NumberedTranscript.hpp"

namespace vantrel::CallNotesPrompts {

// Character budget of the jot lines in the online prompt / in a per-part prompt.
inline constexpr int cloudJotLimit = 4000;
inline constexpr int partJotLimit = 800;
// A jot belongs to every chunk whose span lies at most this many seconds away.
inline constexpr double jotReach = 60;

// The words for the other side of a call whose people have no names.
struct OtherSide {
  std::string one;      // "the other person"
  std::string several;  // "the others"
  bool operator==(const OtherSide&) const = default;
};
// By the language's English name: English, Spanish, Catalan, French, German,
// Italian and Portuguese.
const std::map<std::string, OtherSide>& otherSide();
// Every `one` word and "der anderen Person", each once, in code point order:
// the phrases that stand for an unnamed other person in written notes.
const std::vector<std::string>& otherPersonWords();

// The per-part prompt for chunk `part` of `of`; `language` is the English
// name of the notes' language; `jots` those `jots` gave this chunk.
std::string facts(const TranscriptChunk& chunk, int part, int of, const std::optional<std::string>& language,
                  const MeetingPeople& people, const std::vector<MeetingJot>& jots);
// The wrap-up prompt over the numbered facts.
std::string wrapUp(const MeetingLedger::FactList& facts, const std::optional<std::string>& language, bool inPerson,
                   const std::vector<std::string>& invited);
// The online prompt over the whole meeting.
std::string cloud(const MeetingRecord& record, const std::optional<std::string>& language);

// One list of jots per chunk, in chunk order: each jot goes to every chunk
// within `jotReach`, else to the nearest (the first of equally near ones).
std::vector<std::vector<MeetingJot>> jots(const std::vector<MeetingJot>& jots,
                                          const std::vector<TranscriptChunk>& chunks);
// "- 4:05 text" per jot, white space collapsed, joined with line feeds, up
// to the first line that would pass `limit` characters (line feeds counted).
std::string jotLines(const std::vector<MeetingJot>& jots, int limit);
// `In the notes, Them is "…".` when the other side is an unnamed person or
// group; nothing in person, for one invitee or for 2 voices or more.
std::optional<std::string> them(const MeetingPeople& people, const std::optional<std::string>& language);
// " Write them in Spanish."; empty for no language.
std::string inLanguage(const std::optional<std::string>& language);
// "The call lasted 45 minutes: about 4 to 9 topics." (`kind`: "call" or "meeting").
std::string length(const MeetingRecord& record, std::string_view kind);

// The instructions of the per-part, wrap-up and online prompts.
const std::string& factsInstructions();
const std::string& wrapUpInstructions();
// Flat online notes: the per-part instructions for the whole transcript,
// then `cloudSummaryInstructions`.
const std::string& cloudInstructions();
const std::string& cloudSummaryInstructions();
// Online notes by topic.
const std::string& cloudTopicsInstructions();

}  // namespace vantrel::CallNotesPrompts
