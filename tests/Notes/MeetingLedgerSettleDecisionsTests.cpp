// Settling the decision checks: the answers come back keyed by the position
// each decision had when the checks were built; a decision is dropped only
// when the model said it was not taken here.
#include <gtest/gtest.h>

#include "VantrelCore/Notes/MeetingLedger.hpp"

// Helpers live in a namespace of their own: test files are compiled in
// batches, beside others with helpers of the same names.
namespace vantrel::decisionSettling {
namespace {

using Turn = NumberedTranscript::Turn;
using Answer = CallNotesChecks::Answer;
using Settled = MeetingLedger::Settled;

Turn turn(int id, std::string text) {
  return Turn{.id = id, .speaker = MeetingSpeaker::them, .label = "Them", .start = id * 10.0, .end = id * 10.0 + 5,
              .text = std::move(text)};
}

MeetingDraft::Fact fact(std::string text, std::string source) {
  return MeetingDraft::Fact{std::move(text), {std::move(source)}, ""};
}

const std::set<int> all{1, 2, 3, 4, 5, 6};

// Four decisions filed out of time order: positions 0..3 cite lines 4, 3, 1, 2.
MeetingLedger ledger() {
  MeetingLedger book(NumberedTranscript({turn(1, "We pick Postgres for the store."), turn(2, "The launch moves to May."),
                                         turn(3, "The budget stays at forty thousand."),
                                         turn(4, "Hiring pauses until autumn."), turn(5, "Fine by me."),
                                         turn(6, "Call the vendor tomorrow, I will.")}),
                     MeetingPeople({}, 0, false));
  book.add(MeetingDraft{.decisions = {fact("Hiring pauses until autumn", "S4"),
                                      fact("The budget stays at forty thousand", "S3")}},
           all);
  book.add(MeetingDraft{.decisions = {fact("Postgres is the store", "S1"), fact("The launch moves to May", "S2")},
                        .todos = {MeetingDraft::Todo{.task = "Call the vendor", .sources = {"S6"}}},
                        .questions = {MeetingDraft::Fact{"Who signs the vendor contract?", {"S5"}, ""}}},
           all);
  return book;
}

const std::vector<std::string> filed{"Hiring pauses until autumn", "The budget stays at forty thousand",
                                     "Postgres is the store", "The launch moves to May"};

std::vector<std::string> texts(const std::vector<MeetingNotes::Item>& items) {
  std::vector<std::string> result;
  for (const auto& item : items) result.push_back(item.text);
  return result;
}

TEST(MeetingLedgerSettleDecisions, TheHostAppsRoadFromChecksToSettledNotes) {
  auto book = ledger();
  ASSERT_EQ(texts(book.decisions()), filed);

  const auto checks = book.decisionChecks(CallNotesChecks::decisionLimit);
  ASSERT_EQ(checks.size(), 4u);
  // In time order, each keyed by its position in the ledger.
  std::vector<int> order;
  for (const auto& check : checks) order.push_back(check.index);
  EXPECT_EQ(order, (std::vector<int>{2, 3, 1, 0}));

  // Postgres: chosen (A). Launch: an opinion (B). Budget: the reply reads
  // as nothing. Hiring: how things are (C).
  const std::map<int, std::string> replies{{2, "A"}, {3, "Answer: B"}, {1, "I think so"}, {0, "c)"}};
  MeetingLedger::Answers answers;
  for (const auto& check : checks) answers[check.index] = CallNotesChecks::firstOf(replies.at(check.index));

  EXPECT_EQ(book.settleDecisions(answers), (Settled{.yes = 2, .no = 2, .unasked = 0}));
  EXPECT_EQ(texts(book.decisions()), (std::vector<std::string>{"The budget stays at forty thousand",
                                                               "Postgres is the store"}));
  const auto notes = book.notes(std::nullopt, std::vector<MeetingNotes::Item>{}, {}, {});
  EXPECT_EQ(texts(notes.decisions), (std::vector<std::string>{"Postgres is the store",
                                                              "The budget stays at forty thousand"}));
  // The other lists are not this operation's to change.
  EXPECT_EQ(texts(notes.todos), std::vector<std::string>{"Call the vendor"});
  EXPECT_EQ(book.questions().size(), 1u);
}

TEST(MeetingLedgerSettleDecisions, EachAnswerByTheTable) {
  struct Case {
    std::string name;
    MeetingLedger::Answers answers;
    Settled settled;
    std::vector<std::string> kept;
  };
  const std::vector<Case> cases{
      {"no answers: all kept, unasked", {}, {0, 0, 4}, filed},
      {"yes, no, unclear, missing",
       {{0, Answer::yes}, {1, Answer::no}, {2, Answer::unclear}},
       {2, 1, 1},
       {"Hiring pauses until autumn", "Postgres is the store", "The launch moves to May"}},
      // Removing an entry moves the later ones down; the answers still
      // follow the positions the checks were built with.
      {"neighbours removed",
       {{0, Answer::no}, {1, Answer::no}, {2, Answer::yes}, {3, Answer::no}},
       {1, 3, 0},
       {"Postgres is the store"}},
      {"all removed",
       {{0, Answer::no}, {1, Answer::no}, {2, Answer::no}, {3, Answer::no}},
       {0, 4, 0},
       {}},
      {"unclear keeps like yes",
       {{0, Answer::unclear}, {1, Answer::unclear}, {2, Answer::unclear}, {3, Answer::unclear}},
       {4, 0, 0},
       filed},
      // Positions the list does not hold change nothing and count nothing.
      {"unknown positions",
       {{-1, Answer::no}, {4, Answer::no}, {99, Answer::yes}, {3, Answer::no}},
       {0, 1, 3},
       {"Hiring pauses until autumn", "The budget stays at forty thousand", "Postgres is the store"}},
  };
  for (const auto& c : cases) {
    auto book = ledger();
    EXPECT_EQ(book.settleDecisions(c.answers), c.settled) << c.name;
    EXPECT_EQ(texts(book.decisions()), c.kept) << c.name;
    EXPECT_EQ(book.decisionChecks(CallNotesChecks::decisionLimit).size(), c.kept.size()) << c.name;
  }
}

TEST(MeetingLedgerSettleDecisions, AnEmptyLedgerSettlesNothing) {
  MeetingLedger book(NumberedTranscript({turn(1, "Hello.")}), MeetingPeople({}, 0, false));
  EXPECT_EQ(book.settleDecisions({{0, Answer::no}, {1, Answer::yes}}), Settled{});
  EXPECT_TRUE(book.decisions().empty());
}

}  // namespace
}  // namespace vantrel::decisionSettling
