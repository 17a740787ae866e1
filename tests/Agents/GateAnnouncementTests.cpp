/*
 * Checks the sentence GateAnnouncement::text builds from an agent name, a request, an optional
 * risk and an optional hotkey. One test compares whole sentences from a table, and the other
 * probes the length limit on the quoted part. Two builders supply the requests, because a plain
 * permission and a question open the sentence differently.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Agents/GateAnnouncement.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {
namespace {

PermissionRequest permission(std::string summary) {
  return PermissionRequest{.id = "r", .toolName = "Bash", .summary = std::move(summary)};
}

// The list must not be empty, since front() on an empty vector is undefined. The summary copies
// the first text before the loop below moves the texts out.
PermissionRequest asking(std::vector<std::string> texts) {
  PermissionRequest request{.id = "r", .toolName = "AskUserQuestion", .summary = texts.front()};
  std::vector<QuestionPrompt> questions;
  for (auto& text : texts) questions.push_back(QuestionPrompt{std::move(text), std::nullopt, {}, false});
  request.setQuestions(std::move(questions));
  return request;
}

std::string words(std::size_t count, const std::string& word) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += (i ? " " : "") + word;
  return out;
}

TEST(GateAnnouncementTest, Sentences) {
  const RiskAssessor::Risk risk{"recursive delete"};
  struct Case {
    std::string name;
    PermissionRequest request;
    std::optional<RiskAssessor::Risk> risk;
    std::optional<std::string> hotkey;
    std::string expected;
  };
  // A quoted part ending in ? or ! gets no extra period. Whitespace runs shrink to one space and
  // the ends are trimmed.
  const std::vector<Case> cases = {
      {"risk and hotkey", permission("Run shell command"), risk, "\u2325\u2318A",
       "Claude Code needs permission: Run shell command. Risky \u2014 recursive delete. Press \u2325\u2318A to "
       "answer."},
      {"clause alone", permission("Run shell command"), std::nullopt, std::nullopt,
       "Claude Code needs permission: Run shell command."},
      {"hotkey alone", permission("Edit main.swift"), std::nullopt, "F5",
       "Claude Code needs permission: Edit main.swift. Press F5 to answer."},
      {"one line", permission("  Run\n\tthe   tests \n"), std::nullopt, std::nullopt,
       "Claude Code needs permission: Run the tests."},
      {"ends in a question mark", asking({"Which colour?"}), std::nullopt, std::nullopt,
       "Claude Code asks: Which colour?"},
      {"ends in an exclamation mark", permission("Go!"), std::nullopt, std::nullopt,
       "Claude Code needs permission: Go!"},
      {"three questions", asking({"Which colour?", "Which size?", "Ship when?"}), std::nullopt, std::nullopt,
       "Claude Code asks 3 questions, starting with: Which colour?"},
      {"reason unchanged, period always", permission("x"), RiskAssessor::Risk{"force push."}, std::nullopt,
       "Claude Code needs permission: x. Risky \u2014 force push.."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GateAnnouncement::text("Claude Code", c.request, c.risk, c.hotkey), c.expected) << c.name;
  }
}

TEST(GateAnnouncementTest, QuotedPartIsClampedAtOneHundredCharacters) {
  const std::string hundred = words(20, "abcd") + "?";  // 20*5-1 = 99 characters and "?"
  ASSERT_EQ(Text::characterCount(hundred), 100u);
  EXPECT_EQ(GateAnnouncement::text("A", asking({hundred}), std::nullopt, std::nullopt), "A asks: " + hundred);

  // A cut at 100 would leave the broken word "abcdx", so the text falls back to the last space: 19
  // words, 94 characters, then the ellipsis and a period.
  const std::string hundredAndOne = words(20, "abcd") + "xy";  // 101 characters
  EXPECT_EQ(GateAnnouncement::text("A", asking({hundredAndOne}), std::nullopt, std::nullopt),
            "A asks: " + words(19, "abcd") + "\u2026.");

  // With no space to fall back to, the cut lands at exactly 100.
  const std::string noSpaces(150, 'q');
  EXPECT_EQ(GateAnnouncement::text("A", asking({noSpaces}), std::nullopt, std::nullopt),
            "A asks: " + std::string(100, 'q') + "\u2026.");

  // Characters, not bytes: 120 é's are cut to 100 of them.
  std::string accents;
  // Each piece is an e plus a combining accent: three bytes, one character.
  for (int i = 0; i < 120; ++i) accents += "e\u0301";
  const std::string quoted = GateAnnouncement::text("A", permission(accents), std::nullopt, std::nullopt);
  // The prefix is ASCII, so its byte size is its character count: 20 + 100 + 2, the last two being
  // the ellipsis and the period.
  EXPECT_EQ(Text::characterCount(quoted), std::string("A needs permission: ").size() + 100 + 2);
}

}  // namespace
}  // namespace vantrel
