// Keeping the call log below its cap.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "VantrelCore/Meetings/MeetingLogTrim.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

using namespace vantrel;
using MeetingLogTrim::cutNote;
namespace fs = std::filesystem;

namespace {

std::string logLine(int n, const std::string& message) { return "10:" + std::to_string(100 + n) + "  " + message; }

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (auto& line : Text::split(text, "\n")) {
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

}  // namespace

TEST(MeetingLogTrim, TextsThatFitComeBackUnchanged) {
  const std::string text = std::string(cutNote) + "\n\nshort\n\n";
  EXPECT_EQ(MeetingLogTrim::trimmed(text, 10), text);
  EXPECT_EQ(MeetingLogTrim::trimmed("", 0), "");
}

TEST(MeetingLogTrim, DropsCheckUpsThenOrdinaryThenOpeningLines) {
  // Line sizes: each line is 11 bytes + message; budgets count the note (98 bytes).
  const std::vector<std::string> lines{
      logLine(0, "ordinary one"),            // 0
      logLine(1, "echo: delay 40 ms " + std::string(100, '.')),  // 1 check-up, longer than the note
      logLine(2, "call started: Zoom"),      // 2 opening, protects 2..61
      logLine(3, "sides: both"),             // 3 protected check-up
      logLine(4, "ordinary two"),            // 4 protected
  };
  std::vector<std::string> all = lines;
  for (int i = 5; i < 70; ++i) all.push_back(logLine(i, i % 2 ? "echo: no delay found" : "ordinary"));
  const std::string text = joined(all);

  std::size_t total = 0;
  for (const auto& line : all) total += line.size() + 1;
  // A budget that only the check-ups outside the window must pay for.
  const std::string result = MeetingLogTrim::trimmed(text, total + 98 - (lines[1].size() + 1));
  const auto kept = linesOf(result);
  EXPECT_EQ(kept.front(), cutNote);
  EXPECT_EQ(kept.size(), all.size());  // note in, one line out
  EXPECT_EQ(std::find(kept.begin(), kept.end(), lines[1]), kept.end());
  EXPECT_NE(std::find(kept.begin(), kept.end(), lines[3]), kept.end());
  EXPECT_TRUE(Text::endsWith(result, "\n"));

  // A tiny budget keeps the note alone.
  EXPECT_EQ(MeetingLogTrim::trimmed(text, 50), std::string(cutNote) + "\n");

  // The protected lines go last, oldest first.
  const std::string lastTwo = joined({logLine(60, "ordinary"), logLine(61, "echo: no delay found")});
  const std::string tail = MeetingLogTrim::trimmed(text, 98 + lastTwo.size());
  EXPECT_EQ(tail, std::string(cutNote) + "\n" + lastTwo);
}

TEST(MeetingLogTrim, MessagesFollowTwoSpaces) {
  const std::string single = "10:00 echo: delay 5";
  const std::string checkUp = "10:00  echo: delay 5 " + std::string(100, '.');
  const std::string text = joined({single, checkUp, "10:01  x"});
  // One line must go: the check-up, not the line whose message follows one space.
  const std::string result = MeetingLogTrim::trimmed(text, text.size() + 98 - checkUp.size() - 1);
  EXPECT_EQ(result, std::string(cutNote) + "\n" + single + "\n10:01  x\n");
}

TEST(MeetingLogTrim, OverlappingOpeningWindows) {
  std::vector<std::string> all;
  for (int i = 0; i < 200; ++i) {
    all.push_back(i == 10 || i == 40 ? logLine(i, "notes: new call") : logLine(i, "sides: x"));
  }
  const std::string text = joined(all);
  // Budget for exactly the 90 protected lines and the note.
  std::size_t protectedSize = 0;
  for (int i = 10; i < 100; ++i) protectedSize += all[static_cast<std::size_t>(i)].size() + 1;
  const auto kept = linesOf(MeetingLogTrim::trimmed(text, 98 + protectedSize));
  ASSERT_EQ(kept.size(), 91u);
  EXPECT_EQ(kept[1], all[10]);
  EXPECT_EQ(kept[90], all[99]);
}

TEST(MeetingLogTrim, TrimsTheFileByReplacingIt) {
  vantrel::testing::TempFolder temp;
  const fs::path log = temp / "calls.log";
  std::string text;
  for (int i = 0; text.size() <= MeetingLogTrim::cap; ++i) text += logLine(i % 50, "sides: checking both sides") + "\n";
  // Exactly at the cap: untouched.
  AtomicFile::write(log, text.substr(0, MeetingLogTrim::cap), 0640);
  MeetingLogTrim::trimIfNeeded(log, MeetingLogTrim::cap, MeetingLogTrim::keep);
  EXPECT_EQ(Files::read(log, 1 << 24)->size(), MeetingLogTrim::cap);

  AtomicFile::write(log, text.substr(0, MeetingLogTrim::cap + 1), 0640);
  MeetingLogTrim::trimIfNeeded(log, MeetingLogTrim::cap, MeetingLogTrim::keep);
  const std::string once = *Files::read(log, 1 << 24);
  EXPECT_LE(once.size(), MeetingLogTrim::keep);
  EXPECT_TRUE(Text::startsWith(once, std::string(cutNote) + "\n"));
  EXPECT_EQ(vantrel::testing::modeOf(log), 0640u);  // the log keeps its mode

  // Trimmed again: one note, never two.
  AtomicFile::write(log, once + text, 0640);
  MeetingLogTrim::trimIfNeeded(log, MeetingLogTrim::cap, MeetingLogTrim::keep);
  const std::string twice = *Files::read(log, 1 << 24);
  EXPECT_EQ(twice.find(cutNote), 0u);
  EXPECT_EQ(twice.find(cutNote, 1), std::string::npos);

  // Nothing but the log is left in its folder.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST(MeetingLogTrim, BadBytesAndMissingFiles) {
  vantrel::testing::TempFolder temp;
  const fs::path log = temp / "calls.log";
  MeetingLogTrim::trimIfNeeded(log, 10, 5);  // missing: nothing happens
  EXPECT_FALSE(fs::exists(log));

  // The older line goes; the kept one has a replacement character for the bad byte.
  AtomicFile::write(log, std::string(100, 'x') + "\na\xff" "b  message\n");
  MeetingLogTrim::trimIfNeeded(log, 10, 98 + 15);
  EXPECT_EQ(*Files::read(log, 1 << 24), std::string(cutNote) + "\na\uFFFDb  message\n");

  // Through a symbolic link the log is trimmed and the link stays.
  const fs::path link = temp / "link.log";
  fs::create_symlink(log, link);
  AtomicFile::write(log, std::string(200, 'y') + "\n");
  MeetingLogTrim::trimIfNeeded(link, 10, 98);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(*Files::read(log, 1 << 24), std::string(cutNote) + "\n");
}
