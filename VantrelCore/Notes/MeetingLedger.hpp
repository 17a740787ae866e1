#pragma once
// The notes ledger of one meeting, where notes written on the Mac (and the
// online writer's items) are grounded in the numbered transcript.
//
// The host app's road: make a ledger from the record; `add` each chunk's
// draft with the chunk's line ids as the shown lines; after the last chunk
// build the second-pass checks, ask them (CallNotesChecks) and settle the
// answers, owners first; take the `factList` for the wrap-up prompt, ground
// its key points with `keyPoints` and build the `notes`.
//
// An entry is filed only when it cites a line shown in its own chunk; a to-do
// keeps its owner and due date only where the lines around the cited ones
// bear them out; repeats are merged into the entry already filed. Entries
// keep their filing order; "time order" is by `at` (none counts as 0), ties
// in list order.
//
// Each filed entry's folded words, key and stems are computed once when it is
// filed (or its text changes) and kept beside it, so comparing two entries
// never folds or splits again.
//
// A plain value: no I/O, no clock, nothing thrown. The host app serialises its
// calls. The static word lists are built once, thread-safely.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "VantrelCore/Notes/CallNotesChecks.hpp"
#include "VantrelCore/Notes/CloudNotes.hpp"
#include "VantrelCore/Notes/MeetingDraft.hpp"
#include "VantrelCore/Notes/MeetingPeople.hpp"
#include "VantrelCore/Notes/NumberedTranscript.hpp"
#include "VantrelCore/Notes/Records/MeetingNotes.hpp"

namespace vantrel {

class MeetingLedger {
 public:
  using Item = MeetingNotes::Item;
  using Turns = std::vector<NumberedTranscript::Turn>;
  using Answers = std::map<int, CallNotesChecks::Answer>;

  // What one `add` did: `kept` new entries, `dropped` everything else
  // (ungrounded, empty, repeated or merged). Together: the draft's entries.
  struct Tally {
    int kept = 0;
    int dropped = 0;
    bool operator==(const Tally&) const = default;
  };

  // What one settle call counted (see the settle operations).
  struct Settled {
    int yes = 0;
    int no = 0;
    int unasked = 0;
    bool operator==(const Settled&) const = default;
  };

  // The numbered facts of the wrap-up prompt: fact n is `items[n - 1]`.
  struct FactList {
    std::vector<Item> items{};
    std::string text{};       // "F1 [decision] …" lines joined with "\n"
    std::set<int> topics{};   // the numbers of the facts that are topics
    // "F3", "f3", "[F3]", "3" → 3 when that fact exists; else nothing.
    std::optional<int> number(std::string_view reference) const;
    std::optional<Item> item(std::string_view reference) const;
    bool operator==(const FactList&) const = default;
  };

  struct CheckedTopics {
    std::vector<MeetingNotes::Topic> topics{};
    Tally tally{};
    bool operator==(const CheckedTopics&) const = default;
  };

  explicit MeetingLedger(const MeetingRecord& record);
  MeetingLedger(NumberedTranscript transcript, MeetingPeople people);

  const NumberedTranscript& transcript() const { return transcript_; }
  const MeetingPeople& people() const { return people_; }
  const std::vector<Item>& decisions() const { return decisions_.items; }
  const std::vector<Item>& questions() const { return questions_.items; }

  // --- Intake ------------------------------------------------------------------
  // Files a chunk's draft; `shown` are the line numbers the chunk showed.
  Tally add(const MeetingDraft& draft, const std::set<int>& shown);
  // The cited ids that read, were shown and name a line: distinct, ascending.
  std::vector<int> sources(const std::vector<std::string>& ids, const std::set<int>& shown) const;
  // A drafted to-do as an entry: grounded, due date appended where said,
  // owner kept where heard; nothing when ungrounded or it only reports a
  // presentation.
  std::optional<Item> checked(const MeetingDraft::Todo& todo, const std::set<int>& shown) const;
  // The task only reports what somebody present explained ("Maria presents the roadmap").
  bool tellsTheMeeting(std::string_view task, const Turns& in) const;
  // Folded verbs of telling (27).
  static const std::unordered_set<std::string>& tellingWords();

  // --- Second-pass checks and settling -------------------------------------------
  std::vector<CallNotesChecks::Owner> ownerChecks(int limit) const;
  std::vector<CallNotesChecks::Todo> todoChecks(int limit) const;
  std::vector<CallNotesChecks::Decision> decisionChecks(int limit) const;
  std::vector<CallNotesChecks::Question> questionChecks(int limit) const;
  // Answers are keyed by the checks' `index`; a missing index was not asked.
  // Owners: kept only on yes. To-dos and decisions: removed only on no.
  // Questions: removed only on yes (answered).
  Settled settleOwners(const Answers& answers);
  Settled settleTodos(const Answers& answers);
  Settled settleDecisions(const Answers& answers);
  Settled settleQuestions(const Answers& answers);

  // --- Facts, key points and notes ------------------------------------------------
  // Decisions, to-dos, open questions (checked, in time order), then topics,
  // as long as the lines and their line feeds fit `limit` characters.
  FactList factList(int limit) const;
  // The wrap-up's key points that rest on a topic and repeat no other fact,
  // with the sources of every fact they cite.
  std::vector<Item> keyPoints(const std::vector<MeetingDraft::Fact>& drafted, const FactList& from) const;
  // The final notes: checked entries, the summary cut to 3 sentences, the
  // given key points (or up to 5 topics standing in), topics and words as given.
  MeetingNotes notes(const std::optional<std::string>& summary, const std::optional<std::vector<Item>>& keyPoints,
                     std::vector<MeetingNotes::Topic> topics, std::vector<MeetingNotes::Word> words) const;

  // --- Online topics and words ------------------------------------------------------
  CheckedTopics checked(const std::vector<CloudNotes::Draft::Topic>& topics, const std::set<int>& shown, int limit,
                        int pointLimit) const;
  std::vector<MeetingNotes::Word> checked(const std::vector<CloudNotes::Draft::Word>& words,
                                          const std::set<int>& shown, int limit) const;

  // --- Grounding tests -------------------------------------------------------------
  // A due date with a number or time word whose other words all occur in the lines.
  static bool isSaid(std::string_view due, const Turns& in);
  // The capitalised word occurs in a line other than as a line's or sentence's first word.
  static bool isNameSaid(std::string_view word, const Turns& in);
  // Two open questions sharing a cited line, one's key inside the other's (whole words).
  static bool asksAgain(const Item& a, const Item& b);
  // The text has a stem or short name (vague words left out) that `than` lacks.
  static bool saysMore(std::string_view text, std::string_view than);
  // The cleaned text's first `limit` sentences joined by one space; the
  // cleaned text when none.
  static std::string sentences(std::string_view text, int limit);
  // The key-point repeat test over the stems of the two texts: the
  // candidate's all in the other's, or all but one with at least 0.8 of the
  // other's shared.
  static bool repeatsStems(const std::unordered_set<std::string>& candidate,
                           const std::unordered_set<std::string>& other);
  // Up to `limit` entries that stand in for key points, spread over the meeting.
  static std::vector<Item> standIns(const std::vector<Item>& entries, const std::vector<Item>& besides, int limit);

  static const std::unordered_set<std::string>& dueFillers();
  static const std::unordered_set<std::string>& nobodyDue();
  static const std::unordered_set<std::string>& timeWords();

 private:
  // What comparisons need of an entry's text, computed once.
  struct Features {
    std::string key{};                             // MeetingText::key, composed
    std::unordered_set<std::string> meaningful{};  // MeetingText::meaningfulWords
    std::unordered_set<std::string> names{};       // MeetingText::shortNames
    std::unordered_set<std::string> stemsAndNames{};  // all stems with the short names

    static Features of(std::string_view text);
    bool sameThing(const Features& other) const;
    // `saysMore` of the two texts.
    bool saysMore(const Features& than) const;
    // `asksAgain` of the two texts, sources aside.
    bool nests(const Features& other) const;
  };

  // A list of filed entries with their features, position by position.
  struct Filed {
    std::vector<Item> items{};
    std::vector<Features> features{};
    void erase(std::size_t at);
  };

  enum class Kind { todos, decisions, questions, topics };

  // The two entries cite a common line.
  static bool sharesSource(const Item& a, const Item& b);
  Turns nearby(const std::vector<int>& lines) const;
  std::optional<double> startOf(const std::vector<int>& sources) const;
  std::optional<std::string> owners(const std::vector<std::string>& names, const Turns& near) const;
  void keep(std::optional<Item> entry, Filed& into, std::size_t earlier, const Filed* unlessIn, bool asked,
            bool merged, Tally& tally) const;
  std::optional<Item> fact(const MeetingDraft::Fact& drafted, const std::set<int>& shown) const;
  MeetingNotes checkedNotes() const;
  static std::vector<Item> byTime(const std::vector<Item>& entries);
  static std::vector<std::size_t> timeOrder(const std::vector<Item>& entries);
  template <class Check, class Make>
  std::vector<Check> checksOf(const Filed& list, int limit, Make make) const;

  NumberedTranscript transcript_;
  MeetingPeople people_;
  Filed todos_;
  Filed decisions_;
  Filed questions_;
  Filed topics_;
};

}  // namespace vantrel
