// The ledger's second-pass checks and the settling of their answers.
#include <algorithm>

#include "VantrelCore/Notes/MeetingLedger.hpp"

namespace vantrel {

// Visits the entries in time order but hands `make` each entry's filing position, because the
// settle calls look answers up by that position. An entry for which `make` returns nothing takes
// no place in `limit`, and a limit of zero or less gives no checks.
template <class Check, class Make>
std::vector<Check> MeetingLedger::checksOf(const Filed& list, int limit, Make make) const {
  std::vector<Check> checks;
  for (const std::size_t i : timeOrder(list.items)) {
    if (static_cast<int>(checks.size()) >= limit) break;
    if (auto check = make(static_cast<int>(i), list.items[i])) checks.push_back(std::move(*check));
  }
  return checks;
}

std::vector<CallNotesChecks::Owner> MeetingLedger::ownerChecks(int limit) const {
  return checksOf<CallNotesChecks::Owner>(
      todos_, limit, [&](int index, const Item& todo) -> std::optional<CallNotesChecks::Owner> {
        // A to-do without an owner has nothing to confirm, and `settleOwners` passes over it as
        // well.
        if (!todo.owner) return std::nullopt;
        return CallNotesChecks::Owner{index, todo.text, *todo.owner, nearby(todo.sources)};
      });
}

std::vector<CallNotesChecks::Todo> MeetingLedger::todoChecks(int limit) const {
  return checksOf<CallNotesChecks::Todo>(todos_, limit, [&](int index, const Item& todo) {
    return std::optional(CallNotesChecks::Todo{index, todo.text, nearby(todo.sources)});
  });
}

std::vector<CallNotesChecks::Decision> MeetingLedger::decisionChecks(int limit) const {
  return checksOf<CallNotesChecks::Decision>(decisions_, limit, [&](int index, const Item& decision) {
    return std::optional(CallNotesChecks::Decision{index, decision.text, nearby(decision.sources)});
  });
}

std::vector<CallNotesChecks::Question> MeetingLedger::questionChecks(int limit) const {
  return checksOf<CallNotesChecks::Question>(
      questions_, limit, [&](int index, const Item& question) -> std::optional<CallNotesChecks::Question> {
        if (question.sources.empty()) return std::nullopt;
        // Widened to long long so that adding the reach cannot overflow int. With sources 4 and 7,
        // the lines after 7 are read and those between 4 and 7 are not.
        const long long last = *std::max_element(question.sources.begin(), question.sources.end());
        Turns following;
        for (long long n = last + 1; n <= last + CallNotesChecks::reach; ++n) {
          if (const auto* turn = transcript_.find(n)) following.push_back(*turn);
        }
        // A question with no later line in reach is not asked, so `settleQuestions` counts it as
        // unasked and keeps it.
        if (following.empty()) return std::nullopt;
        Turns lines;
        for (const int source : question.sources) {
          if (const auto* turn = transcript_.find(source)) lines.push_back(*turn);
        }
        lines.insert(lines.end(), following.begin(), following.end());
        return CallNotesChecks::Question{index, question.text, std::move(lines)};
      });
}

namespace {

using CallNotesChecks::Answer;

std::optional<Answer> answerAt(const MeetingLedger::Answers& answers, std::size_t position) {
  const auto found = answers.find(static_cast<int>(position));
  if (found == answers.end()) return std::nullopt;
  return found->second;
}

}  // namespace

// Clears owners in place and erases nothing, so positions still match those of `ownerChecks`. It
// has to run before `settleTodos`, whose removals shift the later positions.
MeetingLedger::Settled MeetingLedger::settleOwners(const Answers& answers) {
  Settled settled;
  for (std::size_t i = 0; i < todos_.items.size(); ++i) {
    auto& todo = todos_.items[i];
    if (!todo.owner) continue;
    const auto answer = answerAt(answers, i);
    // An empty optional never equals yes, so a missing answer falls through and clears the owner,
    // just as no and unclear do.
    if (answer == Answer::yes) {
      ++settled.yes;
      continue;
    }
    todo.owner.reset();
    ++(answer ? settled.no : settled.unasked);
  }
  return settled;
}

namespace {

// Walks a list and removes the entries answered `removedOn`; an unclear
// answer counts as `unclearAs`; an entry without an answer stays, unasked.
template <class Filed>
MeetingLedger::Settled settle(Filed& list, const MeetingLedger::Answers& answers, Answer removedOn,
                              Answer unclearAs) {
  MeetingLedger::Settled settled;
  // `position` counts entries as they stood when the checks were built, `at` as they stand now. If
  // entry 1 of three is removed, the old entry 2 sits at 1 but is still matched with answer 2.
  std::size_t position = 0;
  std::size_t at = 0;
  while (at < list.items.size()) {
    const auto answer = answerAt(answers, position++);
    if (!answer) {
      ++settled.unasked;
    } else {
      const Answer counted = *answer == Answer::unclear ? unclearAs : *answer;
      ++(counted == Answer::yes ? settled.yes : settled.no);
    }
    // Tests the raw answer, not `counted`: unclear changes the tally but removes nothing.
    if (answer == removedOn) {
      list.erase(at);
    } else {
      ++at;
    }
  }
  return settled;
}

}  // namespace

MeetingLedger::Settled MeetingLedger::settleTodos(const Answers& answers) {
  return settle(todos_, answers, Answer::no, Answer::yes);
}

MeetingLedger::Settled MeetingLedger::settleDecisions(const Answers& answers) {
  return settle(decisions_, answers, Answer::no, Answer::yes);
}

MeetingLedger::Settled MeetingLedger::settleQuestions(const Answers& answers) {
  return settle(questions_, answers, Answer::yes, Answer::no);
}

}  // namespace vantrel
