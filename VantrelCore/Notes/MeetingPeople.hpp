#pragma once
// Who took part in a meeting, as far as its record knows: the invited people
// other than the user, how many voices of the other side were told apart by
// sound, and whether it was held in one room. It writes the people line of
// the notes prompts, lists the names a check may answer with, resolves a
// model's to-do owner to a person of the meeting and tests that the person
// was heard near the cited lines. Its texts go to language models, never to
// the user. A plain value; the word lists are built once, thread-safely.
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Notes/NumberedTranscript.hpp"

namespace vantrel {

struct MeetingPeople {
  // The invitees other than the user: trimmed, without e-mail addresses,
  // codes and folded repeats, in the calendar's order.
  std::vector<std::string> others{};
  // Other-side voices told apart by sound; from a record 0 or at least 2.
  int voices = 0;
  // One room microphone rather than a call.
  bool inPerson = false;
  // The names given to voices the transcript labels "Person N" (N from 1 to
  // `voices`), by voice number; a voice marked as the user's is left out.
  std::map<int, std::string> named{};

  // The invitees cleaned; `voices` and `inPerson` as given.
  MeetingPeople(const std::vector<std::string>& others, int voices, bool inPerson);
  // The people of a recorded meeting, with the names given to its voices.
  explicit MeetingPeople(const MeetingRecord& record);

  // The words that stand for a person label ("person", "persona"), folded.
  static const std::unordered_set<std::string>& person();
  // Folded owners that mean everybody.
  static const std::unordered_set<std::string>& everyoneWords();
  // How an owner meaning everybody is written.
  static constexpr const char* everyone = "Everyone";

  // The single invitee, else nothing.
  std::optional<std::string> oneToOne() const;
  // The other side is labelled "Them": a call, not one-to-one, fewer than 2 voices.
  bool callsThem() const;
  // "Person 1" … "Person N"; empty below 2 voices.
  std::vector<std::string> voiceLabels() const;
  // "Person 1 and Person 2", "Person 1 to Person N".
  std::string voiceRange() const;
  // The people line of the prompts.
  std::string promptLine() const;
  // "You" (not in person), the first `invited` invitees, then the voice labels.
  std::vector<std::string> names(long long invited = std::numeric_limits<long long>::max()) const;

  // The person a model's owner text stands for: "You", "Person N" (also for
  // the name given to that voice, which the pages write in its place), an
  // invitee's stored name, the text as written when it fits several invitees;
  // nothing for nobody, everybody, unknown voices and names not invited.
  std::optional<std::string> owner(std::string_view written) const;
  // "You": a turn is the user's. Otherwise a turn is labelled with the name
  // exactly, or its folded words share one with the folded name's.
  bool isHeard(std::string_view name, const std::vector<NumberedTranscript::Turn>& in) const;

  // Maximal runs of letters, numbers, "-" and "'" (U+0027 only); not folded.
  static std::vector<std::string> words(std::string_view text);

  // Invitees compared under canonical equivalence, one by one; voice names exactly.
  bool operator==(const MeetingPeople& other) const;

 private:
  // The voices and what is not known of them ("other voices, told apart by
  // sound only: which invited person each one is, is not known"), or, once
  // voices are named, who they are and who the others may be.
  std::string told(std::string_view voicesWord, std::string_view unknown) const;
};

}  // namespace vantrel
