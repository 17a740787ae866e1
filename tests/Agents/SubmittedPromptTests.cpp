/*
 * Raw prompt text is sorted into three kinds here: words the user typed, text injected by the
 * host, and notices that a background task has ended. Small builders make the expected values, so
 * a table can pass each prompt through classify and compare whole results. Further tests take the
 * ids out of a notice, check when a prompt needs cleaning, and feed in recorded payloads and
 * inputs of about a megabyte.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Agents/SubmittedPrompt.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "support/FileHelpers.hpp"

namespace vantrel {
namespace {

using Outcome = SubmittedPrompt::TaskOutcome;

SubmittedPrompt typed(std::string text) { return SubmittedPrompt{SubmittedPrompt::Typed{std::move(text)}}; }
SubmittedPrompt notification(Outcome outcome) { return SubmittedPrompt{SubmittedPrompt::TaskNotification{outcome}}; }
// Built from nothing, so one shared value serves each case: a lone reminder, bash output and an
// empty command name must all equal it.
const SubmittedPrompt injected{SubmittedPrompt::Injected{}};

// Status and summary go in exactly as given, so a case can pass padding and capitals such as "
// KILLED \n" and show that classify trims and ignores case.
std::string notice(const std::string& status, const std::string& summary) {
  return "<task-notification>\n<task-id>b1</task-id>\n<status>" + status + "</status>\n<summary>" + summary +
         "</summary>\n</task-notification>";
}

// Host blocks are dropped from both ends before the remaining words are judged, and nothing left
// over means injected. "fix it" followed by an ide_selection block and a system-reminder block
// loses both and gives "fix it". A tag with another name, with attributes or in other letter case
// is the user's own text and stays. Paste tags differ: only the tags go, while the text between
// them is kept.
TEST(SubmittedPromptTest, ClassifyTable) {
  struct Case {
    std::string name;
    std::string prompt;
    SubmittedPrompt expected;
  };
  // In the notice rows the summary can overrule the status. "completed" with "exit code 2" counts
  // as failed, 007 is read as a number other than zero, and "exit code x, exit code 3" fails
  // because the search goes on past a match without digits. A number too large to read leaves the
  // outcome as finished.
  const std::vector<Case> cases = {
      {"plain words", "  do the work \n", typed("do the work")},
      {"slash command with arguments",
       "<command-message>review is running</command-message>\n<command-name>review</command-name>\n"
       "<command-args>src</command-args>",
       typed("/review src")},
      {"slash not doubled", "<command-name>/review</command-name><command-args> </command-args>", typed("/review")},
      {"command alone", "<command-name> /init </command-name>", typed("/init")},
      {"empty command name falls through", "<command-name> </command-name>", injected},
      {"unclosed command name takes the rest", "<command-name>compact now", typed("/compact now")},
      {"bash input", "<bash-input>git status</bash-input>", typed("! git status")},
      {"bash output only", "<bash-stdout>ok</bash-stdout><bash-stderr></bash-stderr>", injected},
      {"reminder only", "<system-reminder>be brief</system-reminder>", injected},
      {"reminder then words", "<system-reminder>x</system-reminder>\n\n  fix the bug", typed("fix the bug")},
      {"words then trailing reminder", "fix the bug\n<system-reminder>x</system-reminder>\n", typed("fix the bug")},
      {"two trailing blocks", "fix it <ide_selection>a</ide_selection> <system-reminder>b</system-reminder>",
       typed("fix it")},
      {"trailing block of another name stays", "see <note>x</note>", typed("see <note>x</note>")},
      {"tag with attributes is no host tag", "<system-reminder id=1>x</system-reminder>",
       typed("<system-reminder id=1>x</system-reminder>")},
      {"tags match case", "<System-Reminder>x</System-Reminder>", typed("<System-Reminder>x</System-Reminder>")},
      {"paste tags", "look at <pasted_content id=\"1\">line one\nline two</pasted_content> please",
       typed("look at line one\nline two please")},
      {"paste tags only", "<pasted_content>  </pasted_content>", injected},
      {"unclosed paste tag stays", "a <pasted_content b", typed("a <pasted_content b")},
      {"task notification wins", "<system-reminder>x</system-reminder>" + notice("completed", "done"),
       notification(Outcome::finished)},
      {"failed", notice("failed", ""), notification(Outcome::failed)},
      {"errored", notice("errored", ""), notification(Outcome::failed)},
      {"killed in capitals", notice("  KILLED \n", ""), notification(Outcome::stopped)},
      {"canceled", notice("canceled", ""), notification(Outcome::stopped)},
      {"exit code 2", notice("completed", "Command finished (exit code 2)"), notification(Outcome::failed)},
      {"exit code 0", notice("completed", "Command finished (exit code 0)"), notification(Outcome::finished)},
      {"exit code 007", notice("done", "exit code 007"), notification(Outcome::failed)},
      {"exit code without digits", notice("done", "exit code x, exit code 3"), notification(Outcome::failed)},
      {"exit code too large", notice("done", "exit code 99999999999999999999"), notification(Outcome::finished)},
      {"no status", "<task-notification><summary>exit code 1</summary></task-notification>",
       notification(Outcome::failed)},
  };
  // A mismatch does not end the loop, so the streamed name is what tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(SubmittedPrompt::classify(c.prompt), c.expected) << c.name;
}

TEST(SubmittedPromptTest, RecordedPrompts) {
  const auto prompt = [](const char* name) {
    return Json::parse(testing::readFixture(std::string("claude-code/") + name))["prompt"].get<std::string>();
  };
  EXPECT_EQ(SubmittedPrompt::classify(prompt("UserPromptSubmit.json")), typed("do the work"));
  const std::string note = prompt("UserPromptSubmit-2.json");
  // The same note goes through both functions: classify keeps just the outcome, and notifiedTask
  // supplies the ids.
  EXPECT_EQ(SubmittedPrompt::classify(note), notification(Outcome::finished));
  // The outer parentheses are needed because the macro would otherwise split its arguments at the
  // comma inside the braces.
  EXPECT_EQ(SubmittedPrompt::notifiedTask(note), (SubmittedPrompt::NotifiedTask{"bpbuffube", "toolu_msg_7"}));
}

TEST(SubmittedPromptTest, NotifiedTask) {
  EXPECT_EQ(SubmittedPrompt::notifiedTask("  <task-notification><task-id> t1 </task-id></task-notification>"),
            (SubmittedPrompt::NotifiedTask{"t1", std::nullopt}));
  // An empty task id counts as absent, not as empty text, and the notice is still read without its
  // closing tag.
  EXPECT_EQ(SubmittedPrompt::notifiedTask("<task-notification><task-id></task-id><tool-use-id>c</tool-use-id>"),
            (SubmittedPrompt::NotifiedTask{std::nullopt, "c"}));
  // Only white space may come before the notice here, whereas classify also finds one behind a
  // reminder.
  EXPECT_FALSE(SubmittedPrompt::notifiedTask("<system-reminder>x</system-reminder>" + notice("done", "")));
  EXPECT_FALSE(SubmittedPrompt::notifiedTask("words"));
}

TEST(SubmittedPromptTest, CleaningTests) {
  EXPECT_TRUE(SubmittedPrompt::needsCleaning(" <system-reminder>x"));
  // A paste tag counts anywhere in the text, while a host tag has to come first, after white space
  // at most.
  EXPECT_TRUE(SubmittedPrompt::needsCleaning("a <pasted_content>b"));
  EXPECT_FALSE(SubmittedPrompt::needsCleaning("a pasted_content b"));
  EXPECT_FALSE(SubmittedPrompt::needsCleaning("<note>x</note>"));
  EXPECT_TRUE(SubmittedPrompt::startsWithHostTag("\n<ide_opened_file>f</ide_opened_file> hi"));
  EXPECT_FALSE(SubmittedPrompt::startsWithHostTag("hi <ide_opened_file>f</ide_opened_file>"));
  // Without the closing bracket the name alone is not yet a tag.
  EXPECT_FALSE(SubmittedPrompt::startsWithHostTag("<ide_opened_file"));
}

TEST(SubmittedPromptTest, ActivityLines) {
  EXPECT_EQ(SubmittedPrompt::activity(Outcome::finished), "Background task finished");
  EXPECT_EQ(SubmittedPrompt::activity(Outcome::failed), "Background task failed");
  EXPECT_EQ(SubmittedPrompt::activity(Outcome::stopped), "Background task stopped");
}

TEST(SubmittedPromptTest, LongInputsStayLinear) {
  // Many host blocks, many unclosed paste tags: each would cost a full scan
  // of the rest if handled naively.
  std::string blocks;
  while (blocks.size() < 1'000'000) blocks += "<system-reminder>x</system-reminder>";
  // The loop stops after 27,778 blocks of 36 bytes, and all of them must be dropped to reach
  // "hello".
  EXPECT_EQ(SubmittedPrompt::classify(blocks + "hello"), typed("hello"));
  std::string tags = "start";
  while (tags.size() < 1'000'000) tags += " <pasted_content a";
  // std::get throws if the result is of another kind, so this line also checks that the text
  // counts as typed.
  EXPECT_EQ(std::get<SubmittedPrompt::Typed>(SubmittedPrompt::classify(tags).value).text.substr(0, 5), "start");
}

}  // namespace
}  // namespace vantrel
