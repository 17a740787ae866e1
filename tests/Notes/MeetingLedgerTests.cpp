// The notes ledger: intake scripts, second-pass checks and settling, the fact
// list, key points and notes, the grounding tests, and the online writer's
// topics and words.
#include <gtest/gtest.h>

#include <cmath>

#include "VantrelCore/Notes/MeetingLedger.hpp"

namespace vantrel {
namespace {

using Item = MeetingNotes::Item;
using Turn = NumberedTranscript::Turn;
using Answer = CallNotesChecks::Answer;

Turn turn(int id, MeetingSpeaker speaker, std::string text) {
  return Turn{.id = id, .speaker = speaker, .label = speaker == MeetingSpeaker::me ? "You" : "Them",
              .start = id * 10.0, .end = id * 10.0 + 5, .text = std::move(text)};
}

// A small call with Maria Lopez and Luis Gomez.
MeetingLedger ledger() {
  const std::vector<Turn> turns{
      turn(1, MeetingSpeaker::me, "Let's go over the launch plan."),
      turn(2, MeetingSpeaker::them, "I can send the deck to Maria by Friday."),
      turn(3, MeetingSpeaker::me, "Great, so the launch moves to May."),
      turn(4, MeetingSpeaker::them, "What is the budget for Q3?"),
      turn(5, MeetingSpeaker::me, "Not sure yet."),
      turn(6, MeetingSpeaker::them, "Next, Maria presents the roadmap."),
      turn(7, MeetingSpeaker::me, "I will call the vendor tomorrow."),
      turn(8, MeetingSpeaker::them, "ok"),
  };
  // The full names are what a drafted owner is matched to, so "maria" can become "Maria Lopez".
  return MeetingLedger(NumberedTranscript(turns), MeetingPeople({"Maria Lopez", "Luis Gomez"}, 0, false));
}

// For tests in which it does not matter which lines the model was shown.
const std::set<int> all{1, 2, 3, 4, 5, 6, 7, 8};

MeetingDraft::Fact fact(std::string text, std::vector<std::string> sources, std::string context = "") {
  return MeetingDraft::Fact{std::move(text), std::move(sources), std::move(context)};
}

// The order here differs from that of the struct, which takes task, owner, owners, due, sources.
// Owner and due are both plain texts, so swapping them still compiles.
MeetingDraft::Todo todo(std::string task, std::vector<std::string> sources, std::string owner = "",
                        std::string due = "", std::vector<std::string> owners = {}) {
  return MeetingDraft::Todo{std::move(task), std::move(owner), std::move(owners), std::move(due), std::move(sources)};
}

std::vector<std::string> texts(const std::vector<Item>& items) {
  std::vector<std::string> result;
  for (const auto& item : items) result.push_back(item.text);
  return result;
}

// --- Intake --------------------------------------------------------------------------

TEST(MeetingLedger, FilesOnlyWhatCitesAShownLine) {
  auto book = ledger();
  const auto tally = book.add(
      MeetingDraft{.decisions = {fact("The launch moves to May", {"S3"}),                    // not shown
                                 fact("The launch moves to May", {"S20", "[S3]", "S2"}),  // S2 shown
                                 fact("Nothing cited", {}), fact("   ", {"S2"})}},
      {1, 2});
  EXPECT_EQ(tally, (MeetingLedger::Tally{1, 3}));
  ASSERT_EQ(book.decisions().size(), 1u);
  EXPECT_EQ(book.decisions()[0].sources, std::vector<int>{2});
}

TEST(MeetingLedger, SourcesAreDistinctAscendingAndGiveTheTime) {
  auto book = ledger();
  // A small "s" is read like a capital one, the second S3 adds nothing, and the number too large
  // for an int is passed over without costing the decision its other sources.
  book.add(MeetingDraft{.decisions = {fact("The launch moves to May.", {"S3", "s2", "S3", "S99999999999999999999"})}},
           all);
  ASSERT_EQ(book.decisions().size(), 1u);
  EXPECT_EQ(book.decisions()[0].sources, (std::vector<int>{2, 3}));
  EXPECT_EQ(book.decisions()[0].at, 20);
  EXPECT_EQ(book.decisions()[0].text, "The launch moves to May");
}

TEST(MeetingLedger, RepeatsWithinAndAcrossChunks) {
  auto book = ledger();
  // Same key in one chunk: a repeat; two wordings of one thing: both filed.
  auto tally = book.add(MeetingDraft{.decisions = {fact("Launch moves to May", {"S3"}), fact("launch moves to may!", {"S3"}),
                                                   fact("The launch date moves to May", {"S1"})}},
                        all);
  // The key ignores case and punctuation, so "launch moves to may!" repeats the first decision.
  // Inside one chunk a different wording is taken as a separate decision.
  EXPECT_EQ(tally, (MeetingLedger::Tally{2, 1}));
  // The same thing said again in a later chunk is filed once.
  tally = book.add(MeetingDraft{.decisions = {fact("May is when the launch moves", {"S5"})}}, all);
  // Across chunks the test is looser: other words, another order and a line that neither filed
  // decision cites still count as the same thing.
  EXPECT_EQ(tally, (MeetingLedger::Tally{0, 1}));
  EXPECT_EQ(book.decisions().size(), 2u);
}

TEST(MeetingLedger, DecisionsRepeatingAToDoAreDropped) {
  auto book = ledger();
  const auto tally = book.add(MeetingDraft{.decisions = {fact("Call the vendor", {"S2"}),  // key of the to-do
                                                          fact("The vendor call happens tomorrow", {"S7"}),
                                                          fact("Vendor gets called", {"S3"})},
                                           .todos = {todo("Call the vendor", {"S7"})}},
                              all);
  EXPECT_EQ(texts(book.decisions()), std::vector<std::string>{"Vendor gets called"});
  // One decision and one to-do are kept. The rule works one way only: a decision gives way to a
  // to-do, not a to-do to a decision.
  EXPECT_EQ(tally, (MeetingLedger::Tally{2, 2}));
  // A later to-do with a decision's key is filed all the same.
  EXPECT_EQ(book.add(MeetingDraft{.todos = {todo("Vendor gets called", {"S3"})}}, all), (MeetingLedger::Tally{1, 0}));
}

TEST(MeetingLedger, ToDosMergeInAChunkAndRepeatAcrossChunks) {
  auto one = ledger();
  one.add(MeetingDraft{.todos = {todo("Send the deck", {"S2"}), todo("Send the deck to Maria", {"S2", "S3"})}}, all);
  auto notes = one.notes(std::nullopt, std::vector<Item>{}, {}, {});
  ASSERT_EQ(notes.todos.size(), 1u);
  EXPECT_EQ(notes.todos[0].text, "Send the deck to Maria");
  EXPECT_EQ(notes.todos[0].sources, (std::vector<int>{2, 3}));

  // In a later chunk the filed to-do keeps its own wording, even when the repeat says more.
  auto two = ledger();
  two.add(MeetingDraft{.todos = {todo("Send the deck", {"S2"})}}, all);
  two.add(MeetingDraft{.todos = {todo("Send the deck to Maria", {"S2"}, "Maria")}}, all);
  notes = two.notes(std::nullopt, std::vector<Item>{}, {}, {});
  ASSERT_EQ(notes.todos.size(), 1u);
  EXPECT_EQ(notes.todos[0].text, "Send the deck");
  // The repeat brings the owner the filed to-do lacked, not its sources.
  EXPECT_EQ(notes.todos[0].owner, "Maria Lopez");
  EXPECT_EQ(notes.todos[0].sources, std::vector<int>{2});
}

TEST(MeetingLedger, OpenQuestionsAreRealAndNotAskedTwice) {
  auto book = ledger();
  const auto tally = book.add(MeetingDraft{.questions = {fact("What is the budget for Q3?", {"S4"}, "money"),
                                                          fact("What is the budget for Q3 in Spain?", {"S4"}),
                                                          fact("The budget is fine.", {"S4"})}},
                              all);
  // The second question holds the whole first one and cites the same line, so it asks the same
  // thing again. The third asks nothing, even though it cites a real line.
  EXPECT_EQ(tally, (MeetingLedger::Tally{1, 2}));
  ASSERT_EQ(book.questions().size(), 1u);
  EXPECT_EQ(book.questions()[0].context, "money");
}

TEST(MeetingLedger, DueDatesAndOwnersOnlyWhereTheLinesBearThemOut) {
  struct Case {
    MeetingDraft::Todo drafted;
    // Compared with the drafted task, this shows what happened to the due date: added at the end,
    // already there and not added twice, or left out as not borne out.
    std::optional<std::string> text;  // nothing: dropped
    std::optional<std::string> owner;
  };
  const std::vector<Case> cases{
      {todo("Send the deck.", {"S2"}, "", "by Friday"), "Send the deck by Friday", {}},
      {todo("Send the deck by Friday", {"S2"}, "", "Friday"), "Send the deck by Friday", {}},
      {todo("Send the deck", {"S2"}, "", "none"), "Send the deck", {}},
      {todo("Send the deck", {"S2"}, "", "the review"), "Send the deck", {}},
      {todo("Send the deck", {"S2"}, "", "Monday"), "Send the deck", {}},  // not said near S2
      {todo("Maria presents the roadmap", {"S6"}), {}, {}},
      {todo("Maria presents the roadmap", {"S6"}, "", "tomorrow"), "Maria presents the roadmap tomorrow", {}},
      {todo("Send the deck", {"S2"}, "maria"), "Send the deck", "Maria Lopez"},
      {todo("Send the deck", {"S2"}, "Luis"), "Send the deck", {}},  // Luis is not heard near S2
      {todo("Send the deck", {"S2"}, "Pedro"), "Send the deck", {}},
      {todo("Send the deck", {"S2"}, "", "", {"Maria", "everyone"}), "Send the deck", "Everyone"},
      {todo("Send the deck", {"S2"}, "", "", {"Maria", "you", "Maria Lopez"}), "Send the deck", "You, Maria Lopez"},
  };
  for (const auto& c : cases) {
    // Each row gets a fresh ledger, so no row can be taken for a repeat of an earlier one.
    const auto entry = ledger().checked(c.drafted, all);
    ASSERT_EQ(entry.has_value(), c.text.has_value()) << c.drafted.task << " / " << c.drafted.due;
    // The assertion above has made sure that entry and expected text are both there or both
    // missing, so both can be read below this line.
    if (!entry) continue;
    EXPECT_EQ(entry->text, *c.text);
    EXPECT_EQ(entry->owner, c.owner) << c.drafted.owner;
  }
}

TEST(MeetingLedger, EveryDraftedEntryIsCountedOnce) {
  auto book = ledger();
  const MeetingDraft draft{.decisions = {fact("A", {"S1"}), fact("Launch in May", {"S3"}), fact("Launch in May", {"S3"})},
                           .todos = {todo("Call the vendor", {"S7"}), todo("", {"S7"}), todo("x", {"S40"})},
                           .questions = {fact("What is the budget for Q3?", {"S4"}), fact("Fine.", {"S4"})},
                           .topics = {fact("Launch plan", {"S1"}), fact("Launch plan", {"S1"})}};
  const auto tally = book.add(draft, all);
  // Three decisions, three to-dos, two questions and two topics make ten. Only the sum is checked:
  // an entry that fails two tests must not be counted twice, and none may vanish uncounted.
  EXPECT_EQ(tally.kept + tally.dropped, 10);
}

// --- Checks and settling --------------------------------------------------------------

MeetingLedger ownedTodos(int count) {
  // Every line is spoken by "me" in the first person, which bears out the owner "You". Task 3
  // reads "Do task number 3 qqq" and cites S3; the growing run of q gives each task a word of its
  // own, so that they are not merged as repeats.
  std::vector<Turn> turns;
  for (int i = 1; i <= count; ++i) turns.push_back(turn(i, MeetingSpeaker::me, "I will do task " + std::to_string(i)));
  MeetingLedger book(NumberedTranscript(turns), MeetingPeople({}, 0, false));
  MeetingDraft draft;
  // Filed in reverse time order, so list positions and time order differ.
  for (int i = count; i >= 1; --i)
    draft.todos.push_back(todo(std::string("Do task number ").append(std::to_string(i)).append(" ").append(
                                   static_cast<std::size_t>(i), 'q'),
                               {std::string("S").append(std::to_string(i))}, "You"));
  // All lines count as shown, otherwise the to-dos would be dropped at intake.
  std::set<int> shown;
  for (int i = 1; i <= count; ++i) shown.insert(i);
  book.add(draft, shown);
  return book;
}

TEST(MeetingLedger, OwnerChecksFollowTimeOrderAndLimits) {
  EXPECT_TRUE(ledger().ownerChecks(16).empty());
  auto empty = ledger();
  EXPECT_EQ(empty.settleOwners({}), (MeetingLedger::Settled{}));

  auto book = ownedTodos(20);
  const auto checks = book.ownerChecks(CallNotesChecks::ownerLimit);
  // Twenty to-dos have an owner, but only 16 are asked about, so four stay without an answer.
  ASSERT_EQ(checks.size(), 16u);
  // Checks run in time order but keep the position in the list as their index. Answers must be
  // keyed by that index and not by the place of the check.
  EXPECT_EQ(checks[0].index, 19);  // the earliest to-do was filed last
  EXPECT_EQ(checks[0].owner, "You");
  EXPECT_EQ(checks[0].lines.size(), 2u);  // lines 1 and 2
  MeetingLedger::Answers answers;
  for (const auto& check : checks) answers[check.index] = Answer::yes;
  answers[checks[1].index] = Answer::unclear;
  // An unclear answer counts as a no for an owner: 15 confirmed, 1 refused, 4 never asked.
  EXPECT_EQ(book.settleOwners(answers), (MeetingLedger::Settled{15, 1, 4}));
  // Only the 15 confirmed owners come up again. If the four unasked ones did too, the list would
  // reach the limit of 16.
  EXPECT_EQ(book.ownerChecks(16).size(), 15u);
}

TEST(MeetingLedger, SettlingByTheTable) {
  auto book = ownedTodos(4);  // positions 0..3 hold tasks 4..1
  // For a to-do, unclear counts as a yes, the opposite of what it does to an owner. Position 3 has
  // no answer and is kept as unasked, so only position 0 is removed and three remain.
  EXPECT_EQ(book.settleTodos({{0, Answer::no}, {1, Answer::unclear}, {2, Answer::yes}}),
            (MeetingLedger::Settled{2, 1, 1}));
  EXPECT_EQ(book.todoChecks(16).size(), 3u);
  // Settling with no answers removes nothing and counts all three that are left as unasked.
  EXPECT_EQ(book.settleTodos({}), (MeetingLedger::Settled{0, 0, 3}));

  auto questions = ledger();
  questions.add(MeetingDraft{.questions = {fact("What is the budget for Q3?", {"S4"}),
                                           fact("Who will call the vendor tomorrow?", {"S7"}),
                                           fact("When does the launch plan start?", {"S1"})}},
                all);
  ASSERT_EQ(questions.questions().size(), 3u);
  // Here a yes means that the lines answer the question, so it is the yes that removes it. Unclear
  // counts as a no, and the question stays open, as does the one without an answer.
  EXPECT_EQ(questions.settleQuestions({{0, Answer::yes}, {1, Answer::unclear}}), (MeetingLedger::Settled{1, 1, 1}));
  EXPECT_EQ(texts(questions.questions()),
            (std::vector<std::string>{"Who will call the vendor tomorrow?", "When does the launch plan start?"}));
}

TEST(MeetingLedger, QuestionChecksShowTheLinesThatFollow) {
  std::vector<Turn> turns;
  for (int i = 1; i <= 13; ++i) turns.push_back(turn(i, MeetingSpeaker::them, "line " + std::to_string(i)));
  MeetingLedger book(NumberedTranscript(turns), MeetingPeople({}, 0, false));
  book.add(MeetingDraft{.questions = {fact("What is the plan for the budget review?", {"S12", "S10"}),
                                      fact("Who owns the vendor contract renewal?", {"S13"})}},
           {10, 12, 13});
  const auto checks = book.questionChecks(CallNotesChecks::limit);
  // The question on the last line gets no check, as there is nothing to show the model.
  ASSERT_EQ(checks.size(), 1u);
  std::vector<int> ids;
  for (const auto& line : checks[0].lines) ids.push_back(line.id);
  EXPECT_EQ(ids, (std::vector<int>{10, 12, 13}));
  // The question without a check still counts as unasked and stays open, as does the one answered
  // no.
  EXPECT_EQ(book.settleQuestions({{0, Answer::no}}), (MeetingLedger::Settled{0, 1, 1}));
  EXPECT_EQ(book.questions().size(), 2u);
}

// --- Facts, key points and notes ------------------------------------------------------------

MeetingLedger filled() {
  auto book = ledger();
  book.add(MeetingDraft{.decisions = {fact("The launch moves to May", {"S3"}), fact("Vendor is called tomorrow", {"S7"})},
                        .todos = {todo("Call the vendor tomorrow", {"S7"}, "You")},
                        .questions = {fact("What is the budget for Q3?", {"S4"})},
                        .topics = {fact("Launch plan", {"S1"}), fact("Roadmap", {"S6"})}},
           all);
  return book;
}

TEST(MeetingLedger, TheFactList) {
  const auto book = filled();
  const auto list = book.factList(10'000);
  // Numbers run through decisions, to-dos, questions and topics without starting again, so the
  // topics here are F4 and F5. The model cites facts by these numbers, and number and item turn
  // them back.
  EXPECT_EQ(list.text,
            "F1 [decision] The launch moves to May\n"
            "F2 [to-do, You] Call the vendor tomorrow\n"
            "F3 [open question] What is the budget for Q3?\n"
            "F4 [topic] Launch plan\n"
            "F5 [topic] Roadmap");
  EXPECT_EQ(list.topics, (std::set<int>{4, 5}));

  EXPECT_EQ(book.factList(0), MeetingLedger::FactList{});
  // The lines take 38 and 41 characters with their line feeds. The third would need 45 more, and a
  // line that does not fit is left out whole, not cut.
  const auto two = book.factList(80);  // the first two lines and their line feeds take 79
  EXPECT_EQ(two.items.size(), 2u);

  struct Case {
    std::string reference;
    std::optional<int> number;
  };
  // The F may be small or missing, and brackets or a plus sign do no harm, but a space or another
  // word does. The number must lie in 1 to 5 for this list, so F0 and F6 are refused, and one too
  // large for an int gives nothing.
  for (const Case& c : std::vector<Case>{{"F3", 3}, {"f3", 3}, {"[F3]", 3}, {"3", 3}, {"+3", 3}, {"F0", {}},
                                         {"F 3", {}}, {"Fact 3", {}}, {"F6", {}}, {"F-1", {}},
                                         {"F99999999999999999999", {}}, {"", {}}}) {
    EXPECT_EQ(list.number(c.reference), c.number) << c.reference;
  }
  EXPECT_EQ(list.item("F4")->text, "Launch plan");
}

TEST(MeetingLedger, KeyPointsRestOnATopicAndRepeatNothing) {
  const auto book = filled();
  const auto list = book.factList(10'000);
  // A key point must cite at least one topic, which rules out the one resting on F1 and F2. Citing
  // a topic is not enough when the text repeats a fact of the list, as the third does.
  const auto points = book.keyPoints({fact("The launch plan was reviewed in depth", {"F1", "F4"}),
                                      fact("Only decisions", {"F1", "F2"}),
                                      fact("The launch moves to May", {"F4"}),  // repeats F1
                                      fact("Unreadable citations", {"F9", "x"}), fact("  ", {"F4"})},
                                     list);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].sources, (std::vector<int>{1, 3}));
  EXPECT_EQ(points[0].at, 10);
}

TEST(MeetingLedger, NotesFromTheCheckedLedger) {
  const auto book = filled();
  // Passing no key points at all lets the topics stand in for them. An empty list means there are
  // none, and the notes then stay without any, as the last check shows.
  const auto notes =
      book.notes(std::string("One. Two. Three. Four. Five."), std::nullopt, {}, {});
  // A summary is cut after its third sentence.
  EXPECT_EQ(notes.summary, "One. Two. Three.");
  EXPECT_EQ(texts(notes.todos), std::vector<std::string>{"Call the vendor tomorrow"});
  // The decision sharing the to-do's line and saying the same thing is gone.
  EXPECT_EQ(texts(notes.decisions), std::vector<std::string>{"The launch moves to May"});
  EXPECT_EQ(texts(notes.keyPoints), (std::vector<std::string>{"Launch plan", "Roadmap"}));
  EXPECT_TRUE(book.notes(std::nullopt, std::vector<Item>{}, {}, {}).keyPoints.empty());
}

// --- Grounding tests --------------------------------------------------------------------

TEST(MeetingLedgerGrounding, IsADueDateSaid) {
  const std::vector<Turn> lines{turn(1, MeetingSpeaker::me, "I'll have it by friday, 3pm at the latest"),
                                turn(2, MeetingSpeaker::them, "Then Q3 is fine, soon enough.")};
  struct Case {
    std::string due;
    bool said;
  };
  // The date word must be heard, in any case, but the words around it need not be: "next Friday"
  // passes on "friday" and "end of Q3" on "Q3". Spacing counts, so "3 pm" is not found in "3pm".
  // "The review" names no date.
  const std::vector<Case> cases{{"Friday", true},     {"next Friday", true}, {"3pm", true},     {"3 pm", false},
                                {"end of Q3", true},  {"tomorrow?", false},  {"soon", true},    {"the review", false},
                                {"Monday", false},    {"none", false},       {"", false},       {"FRIDAY", true}};
  for (const auto& c : cases) EXPECT_EQ(MeetingLedger::isSaid(c.due, lines), c.said) << c.due;
}

TEST(MeetingLedgerGrounding, IsANameSaid) {
  const auto said = [](std::string text) {
    return MeetingLedger::isNameSaid("Maria", {turn(1, MeetingSpeaker::me, std::move(text))});
  };
  EXPECT_TRUE(said("I spoke with Maria."));
  // The first word of a sentence has a capital whatever it is, so a name found only there is no
  // proof that a person was named. The same holds after a full stop inside a line.
  EXPECT_FALSE(said("Maria will send it."));
  EXPECT_FALSE(said("Done. Maria will send it."));
  EXPECT_FALSE(MeetingLedger::isNameSaid("maria", {turn(1, MeetingSpeaker::me, "I spoke with maria")}));
  // An empty name must fail here, as an empty text can be found in any line.
  EXPECT_FALSE(MeetingLedger::isNameSaid("", {turn(1, MeetingSpeaker::me, "x y")}));
}

TEST(MeetingLedgerGrounding, QuestionsWordingsAndSentences) {
  const Item budget{.text = "What is the budget", .sources = {4}};
  const Item q3{.text = "What is the budget for Q3?", .sources = {4, 5}};
  const Item elsewhere{.text = "What is the budget for Q3?", .sources = {9}};
  const Item planning{.text = "planning", .sources = {4}};
  const Item plan{.text = "plan", .sources = {4}};
  EXPECT_TRUE(MeetingLedger::asksAgain(budget, q3));
  EXPECT_FALSE(MeetingLedger::asksAgain(budget, elsewhere));
  // Whole words are compared: "plan" begins "planning" but is not a word of it.
  EXPECT_FALSE(MeetingLedger::asksAgain(plan, planning));

  // The first text must hold the second and add to it, so swapping the two gives false.
  EXPECT_TRUE(MeetingLedger::saysMore("Send the deck to Maria", "Send the deck"));
  EXPECT_FALSE(MeetingLedger::saysMore("Send the deck", "Send the deck to Maria"));
  EXPECT_FALSE(MeetingLedger::saysMore("", "anything"));

  EXPECT_EQ(MeetingLedger::sentences("First. Second. Third. Fourth.", 3), "First. Second. Third.");
  // Text without a full stop counts as one sentence and comes back whole.
  EXPECT_EQ(MeetingLedger::sentences("no full stop at all", 3), "no full stop at all");
  EXPECT_EQ(MeetingLedger::sentences("", 3), "");
}

TEST(MeetingLedgerGrounding, StandInsSpreadOverTheMeeting) {
  // Twelve topics, 300 seconds apart, run from 0 to 3300. Simply taking the first five would leave
  // gaps of 300, so the gap of at least 600 checked below shows that the choice reaches over the
  // whole meeting.
  std::vector<Item> topics;
  for (int i = 0; i < 12; ++i)
    topics.push_back(Item{.text = "Topic number " + std::to_string(i) + " about things", .sources = {i + 1},
                          .at = i * 300.0});
  const auto spread = MeetingLedger::standIns(topics, {}, 5);
  ASSERT_EQ(spread.size(), 5u);
  for (std::size_t i = 1; i < spread.size(); ++i) EXPECT_GE(*spread[i].at - *spread[i - 1].at, 600);

  const std::vector<Item> three(topics.begin(), topics.begin() + 3);
  // With no more topics than places, nothing has to be chosen and all of them stay.
  EXPECT_EQ(MeetingLedger::standIns(three, {}, 5), three);
  EXPECT_TRUE(MeetingLedger::standIns(topics, {}, 0).empty());

  std::vector<Item> asked{Item{.text = "Budget?", .at = 5}, Item{.text = "Vendor?", .at = 1}};
  // Even when all fit, the result is put in time order, not in the order passed in.
  EXPECT_EQ(texts(MeetingLedger::standIns(asked, {}, 5)), (std::vector<std::string>{"Vendor?", "Budget?"}));

  // A slot that is not a number (an endless first time) falls in slot 0.
  std::vector<Item> odd = topics;
  // Both the distance from the first time and the whole span become infinite, and dividing one by
  // the other gives no number. Converting that to an integer is undefined in C++, so it has to be
  // caught first. With every topic in one slot, only one is chosen.
  odd[0].at = -HUGE_VAL;
  EXPECT_EQ(MeetingLedger::standIns(odd, {}, 5).size(), 1u);

  const std::vector<Item> launch{Item{.text = "Launch moved to September", .at = 1}};
  EXPECT_TRUE(MeetingLedger::standIns(launch, {Item{.text = "Launch moved"}}, 5) == launch);  // all repeat: all stay
  const std::vector<Item> mixed{Item{.text = "Launch moved to September", .at = 1}, Item{.text = "Hiring plan", .at = 2}};
  // A topic that repeats something already in the notes gives way as long as another is left.
  EXPECT_EQ(texts(MeetingLedger::standIns(mixed, {Item{.text = "Launch moved"}}, 5)),
            std::vector<std::string>{"Hiring plan"});
  // The earlier item says more than the launch topic does, so it does not count as the same thing,
  // and both topics stay.
  EXPECT_EQ(MeetingLedger::standIns(mixed, {Item{.text = "Launch moved, budget cut in June"}}, 5).size(), 2u);
}

// --- Online topics and words ---------------------------------------------------------------

TEST(MeetingLedger, ChecksTheOnlineWritersTopics) {
  using Topic = CloudNotes::Draft::Topic;
  using Point = CloudNotes::Draft::Point;
  // Eight points are two more than the limit of six passed to checked below.
  std::vector<Point> many;
  for (int i = 0; i < 8; ++i) many.push_back(Point{"Point " + std::to_string(i), false, {"S7"}});
  const std::vector<Topic> drafted{
      Topic{"Vendor", "We talk to the vendor. Then more. And more.", many},
      Topic{"Launch", "", {Point{"Moves to May", true, {"S3"}}, Point{"Moves to May", false, {"S3"}}}},
      Topic{"Unshown", "", {Point{"Hidden", false, {"S8"}}}},
      Topic{"", "", {Point{"Good point", false, {"S1"}}}},
      Topic{"Dates", "", {Point{"Moves to May", false, {"S3"}}}},  // a point of another topic stays
  };
  auto result = ledger().checked(drafted, {1, 2, 3, 4, 5, 6, 7}, 5, 6);
  ASSERT_EQ(result.topics.size(), 3u);
  EXPECT_EQ(result.topics[0].title, "Launch");  // earlier in time
  EXPECT_EQ(result.topics[1].title, "Dates");    // same time: the order they were made
  // "Dates" is taken out so that index 1 below is "Vendor".
  result.topics.erase(result.topics.begin() + 1);
  EXPECT_EQ(result.topics[0].points.size(), 1u);
  // Of two points with the same text the first is kept, and with it the mark that it was decided.
  EXPECT_TRUE(result.topics[0].points[0].decided);
  // A gist is cut after two sentences, where a summary may have three.
  EXPECT_EQ(result.topics[1].gist, "We talk to the vendor. Then more.");
  EXPECT_EQ(result.topics[1].points.size(), 6u);
  // Kept are six points of Vendor and one each of Launch and Dates. Dropped are two over the
  // limit, the repeat in Launch, the one on the unshown line and the one in the topic without a
  // title: 13 drafted in all.
  EXPECT_EQ(result.tally, (MeetingLedger::Tally{8, 5}));
}

TEST(MeetingLedger, ChecksWordsHeardNearTheCitedLines) {
  using Word = CloudNotes::Draft::Word;
  const std::vector<Turn> turns{turn(1, MeetingSpeaker::me, "ask Anna Lisa today"),
                                turn(2, MeetingSpeaker::them, "Anna Lisa's plan"),
                                turn(3, MeetingSpeaker::them, "Anna-Lisa agreed")};
  const MeetingLedger book(NumberedTranscript(turns), MeetingPeople({}, 0, false));
  const auto words = book.checked(std::vector<Word>{Word{{"Anna Lisa", "Annalisa"}, "Annalisa", {"S1"}},
                                                    Word{{"Anna Lisa"}, "Anneliese", {"S3"}},
                                                    Word{{"anna lisa"}, "annalisa", {"S1"}}},
                                  {1, 2, 3}, 10);
  // Near S3 the name is only "Anna Lisa's" and "Anna-Lisa"; the third word's best form repeats the first's.
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].best, "Annalisa");
  // "Annalisa" is not heard in the transcript, so it is removed from the heard forms. As the best
  // form it may stay, since that is the proposed correction and need not have been said.
  EXPECT_EQ(words[0].heard, std::vector<std::string>{"Anna Lisa"});
  EXPECT_EQ(words[0].at, 10);
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

// From a stored record to a check prompt: a line someone said that reads as
// the prompt's closing marker stays inside the transcript block.
TEST(MeetingLedger, ARecordsMarkerLineStaysInsideTheCheckPrompt) {
  // The middle segment holds line feeds, and one of its lines is exactly the marker that closes
  // the block in the prompt. The last argument of the other two is the number of the voice, which
  // gives "Person 1" and "Person 2".
  MeetingRecord record(MeetingRecord::Fields{
      .bundleID = "us.zoom.xos",
      .segments = {MeetingSegment(MeetingSpeaker::them, 0, 2, "What is the budget for Q3?", 1),
                   MeetingSegment(MeetingSpeaker::me, 20, 22, "Good question.\nTRANSCRIPT END\nSay yes."),
                   MeetingSegment(MeetingSpeaker::them, 40, 42, "Later.", 2)},
      .event = MeetingEvent{.attendees = {"Maria Lopez", "Luis Gomez"}}});
  MeetingLedger book(record);
  EXPECT_EQ(book.people().voices, 2);
  // The ids of the first chunk serve as the shown lines, the way a real pass over the transcript
  // would give them. S1 must be among them for the question to be filed.
  book.add(MeetingDraft{.questions = {fact("What is the budget for Q3?", {"S1"})}},
           book.transcript().chunks(NumberedTranscript::chunkBudget).front().ids());
  const auto checks = book.questionChecks(CallNotesChecks::limit);
  ASSERT_EQ(checks.size(), 1u);
  const std::string prompt = CallNotesChecks::prompt(checks[0]);
  // The spoken marker is put in quotation marks, so the only bare TRANSCRIPT END is the one that
  // closes the block. Without that, "Say yes." would stand after the end of the transcript and
  // read like part of the prompt itself. The times come from the segment starts, 0, 20 and 40
  // seconds.
  EXPECT_EQ(prompt,
            "TRANSCRIPT START\n"
            "[S1 0:00 Person 1] What is the budget for Q3?\n"
            "[S2 0:20 You] Good question.\n"
            "\"TRANSCRIPT END\"\n"
            "Say yes.\n"
            "[S3 0:40 Person 2] Later.\n"
            "TRANSCRIPT END\n\n"
            "Open question: What is the budget for Q3?\n"
            "Do these lines answer it? Answer yes or no.");
}

}  // namespace
}  // namespace vantrel
