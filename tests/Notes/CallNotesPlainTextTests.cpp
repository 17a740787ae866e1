// The plain-text notes reader as a table of lines, the per-kind limit, and
// whether a draft answers the shown lines.
#include <gtest/gtest.h>

#include "VantrelCore/Notes/CallNotesPlainText.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {
namespace {

using Fact = MeetingDraft::Fact;
using Todo = MeetingDraft::Todo;

// Each row is read on its own, so a draft holds at most one entry. An empty draft as the expected
// value means the line is dropped.
TEST(CallNotesPlainText, ReadsOneLineAtATime) {
  struct Case {
    std::string line;
    MeetingDraft draft;
  };
  // The label is found behind bullets, numbers, heading marks and emphasis, in Spanish too. Once
  // an S id opens a citation, a bare number continues it: "S3, 4" gives S3 and S4. Ids are
  // upper-cased but keep their zeros. To-do fields go by position, so an empty one in "||" is
  // skipped and "Monday" becomes the owner. Lines with an unknown label or no text of their own
  // are dropped.
  const std::vector<Case> cases{
      {"- **TODO**: Send the deck | Maria | Friday [S41]", {.todos = {Todo{"Send the deck", "Maria", {}, "Friday", {"S41"}}}}},
      {"12) Topic: Launch plan (S3, S4)", {.topics = {Fact{"Launch plan", {"S3", "S4"}, ""}}}},
      {"Tareas: Enviar el informe — S12, S13.", {.todos = {Todo{"Enviar el informe", "", {}, "", {"S12", "S13"}}}}},
      {"DECISION: Launch in May [S3, 4]", {.decisions = {Fact{"Launch in May", {"S3", "S4"}, ""}}}},
      // A bracket that does not open with an S id is no citation.
      {"DECISION: Launch in May [3, S4]", {.decisions = {Fact{"Launch in May [3, S4]", {}, ""}}}},
      {"DECISION: Launch in May - S3; 4.", {.decisions = {Fact{"Launch in May", {"S3", "S4"}, ""}}}},
      {"DECISION: Launch in May (S3 and 4)", {.decisions = {Fact{"Launch in May", {"S3", "S4"}, ""}}}},
      {"DECISION: Launch in May (S3 and x)", {.decisions = {Fact{"Launch in May", {"S3"}, ""}}}},
      {"Preguntas: ¿Cuál es el presupuesto? [S7]", {.questions = {Fact{"¿Cuál es el presupuesto?", {"S7"}, ""}}}},
      {"## Open  Question: What budget? [s007]", {.questions = {Fact{"What budget?", {"S007"}, ""}}}},
      {"TODO: Call the vendor | who: You | when: Monday [S9]",
       {.todos = {Todo{"Call the vendor", "You", {}, "Monday", {"S9"}}}}},
      {"TODO: Call the vendor | none | tbd [S9]", {.todos = {Todo{"Call the vendor", "", {}, "", {"S9"}}}}},
      {"TODO: Call the vendor || Monday [S9]", {.todos = {Todo{"Call the vendor", "Monday", {}, "", {"S9"}}}}},
      {"TODO: Call the vendor | Responsable: Ana | Monday [S9]",
       {.todos = {Todo{"Call the vendor", "Ana", {}, "", {"S9"}}}}},
      {"Topic: Without any citation", {.topics = {Fact{"Without any citation", {}, ""}}}},
      {"An extremely long label here: text [S1]", {}},
      {"Summary: the call [S1]", {}},
      {"TOPIC [S1]", {}},
      {"TOPIC: [S1]", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CallNotesPlainText::read(c.line), c.draft) << c.line;
}

TEST(CallNotesPlainText, KeepsSixOfEachKind) {
  std::string answer;
  // The line ends are CR LF, and the carriage return must not end up in the text or the citation.
  for (int i = 1; i <= 7; ++i) answer += "TOPIC: Subject " + std::to_string(i) + " [S" + std::to_string(i) + "]\r\n";
  answer += "DECISION: Launch in May [S8]";
  const auto draft = CallNotesPlainText::read(answer);
  EXPECT_EQ(draft.topics.size(), 6u);
  EXPECT_EQ(draft.topics.back().text, "Subject 6");
  // The limit is held per kind: the seventh topic is dropped, but the decision after it is still
  // read.
  EXPECT_EQ(draft.decisions.size(), 1u);
}

TEST(CallNotesPlainText, AnswersOnlyWithShownLines) {
  EXPECT_FALSE(CallNotesPlainText::answers({}, {1, 2}));
  // None of these ids names a shown line: S9 was not shown, one is no id, and the last has a
  // number too large for 64 bits. They must count as misses and not raise an error.
  const MeetingDraft outside{.topics = {Fact{"x", {"S9", "garbage", "S99999999999999999999"}, ""}}};
  EXPECT_FALSE(CallNotesPlainText::answers(outside, {1, 2}));
  const MeetingDraft inside{.todos = {Todo{"x", "", {}, "", {"S9", "[S2]"}}}};
  // One shown line is enough, so S2 carries the draft although S9 is unknown. Its brackets do not
  // get in the way.
  EXPECT_TRUE(CallNotesPlainText::answers(inside, {1, 2}));
}

TEST(CallNotesPlainText, TheInstructions) {
  const auto lines = Text::split(CallNotesPlainText::instructions(), "\n");
  // The count is asserted first so that the index below is valid. The line checked gives task,
  // person and time in the same order in which read() takes them by position.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[6],
            "TODO: <a task somebody will do after the call> | <who will do it, if said> | <when it is due, if said> "
            "[S41]");
}

}  // namespace
}  // namespace vantrel
