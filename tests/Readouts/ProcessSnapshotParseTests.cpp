/*
 * Checks how the text of a process listing becomes a table of entries keyed by process id, and how
 * that table is searched upwards for an ancestor. A line yields an entry when it has two valid
 * ids, a terminal and a command column; other lines are dropped without failing the whole listing.
 * Parsed listings are compared with snapshots built straight from entries, and both routes let a
 * later entry replace an earlier one with the same id. The ancestor walk follows parent ids
 * through the finished table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantrelCore/Readouts/ProcessSnapshot.hpp"

namespace vantrel {
namespace {

using Entry = ProcessSnapshot::Entry;

TEST(ProcessSnapshotParse, ListingLines) {
  struct Case {
    std::string name;
    // Some rows split their literal after a hex escape because such an escape takes in every hex
    // digit that follows: "\x0b" joined to "2" in one literal would be a different escape.
    std::string listing;
    std::vector<Entry> entries;
  };
  const std::vector<Case> cases = {
      {"right-aligned ids, runs of spaces", "  412     1 ??       /usr/libexec/somed --flag\n",
       {{412, 1, std::nullopt, "/usr/libexec/somed --flag"}}},
      {"a terminal", "77 1 ttys003 -zsh", {{77, 1, "/dev/ttys003", "-zsh"}}},
      {"Linux terminal path", "77 1 pts/3 bash", {{77, 1, "/dev/pts/3", "bash"}}},
      {"Linux no terminal", "2 0 ? [kthreadd]", {{2, 0, std::nullopt, "[kthreadd]"}}},
      {"near misses of no terminal", "5 1 ??? a\n6 1 ?1 b\n",
       {{5, 1, "/dev/???", "a"}, {6, 1, "/dev/?1", "b"}}},
      {"header skipped", "  PID  PPID TT       COMMAND\n 1 0 ?? /sbin/launchd\n",
       {{1, 0, std::nullopt, "/sbin/launchd"}}},
      {"three columns skipped", "5 1 ??\n6 1 ??\t\n7 1 ?? \t\n", {{7, 1, std::nullopt, "\t"}}},
      {"one trailing space is no fourth column", "5 1 ?? \n", {}},
      {"spaces alone after the terminal are a command", "5 1 ??  \n", {{5, 1, std::nullopt, ""}}},
      {"command keeps inner and trailing spaces", "9 1 ??    cmd  with  spaces   \n",
       {{9, 1, std::nullopt, "cmd  with  spaces   "}}},
      {"tabs belong to the command", "3 1 ?? make\t-j4\t\n", {{3, 1, std::nullopt, "make\t-j4\t"}}},
      {"a tab is not a column separator", "3\t1 ?? make\n4 1\t?? x y\n", {}},
      {"CRLF", "1 0 ? a\r\n2 1 ? b\r\n", {{1, 0, std::nullopt, "a"}, {2, 1, std::nullopt, "b"}}},
      {"every newline character separates",
       "1 0 ? a\x0b" "2 0 ? b\x0c" "3 0 ? c\r4 0 ? d\xc2\x85" "5 0 ? e\xe2\x80\xa8" "6 0 ? f\xe2\x80\xa9" "7 0 ? g",
       {{1, 0, std::nullopt, "a"}, {2, 0, std::nullopt, "b"}, {3, 0, std::nullopt, "c"},
        {4, 0, std::nullopt, "d"}, {5, 0, std::nullopt, "e"}, {6, 0, std::nullopt, "f"},
        {7, 0, std::nullopt, "g"}}},
      {"32-bit limits", "2147483647 -2147483648 ?? a\n2147483648 1 ?? b\n1 -2147483649 ?? c\n",
       {{2147483647, -2147483648, std::nullopt, "a"}}},
      {"beyond 32 bits", "4294967296 1 ?? x", {}},
      {"signs", "+7 -1 ?? a\n+-8 1 ?? b\n-+9 1 ?? c\n- 1 ?? d\n+ 1 ?? e\n-0 +0 ?? f\n",
       {{7, -1, std::nullopt, "a"}, {0, 0, std::nullopt, "f"}}},
      {"not decimal", "0x1F 1 ?? a\n1e3 1 ?? b\n12a 1 ?? c\n\xd9\xa3 1 ?? d\n10 1.0 ?? e\n", {}},
      {"later line wins", "8 1 ?? first\n8 2 ttys001 second\n", {{8, 2, "/dev/ttys001", "second"}}},
      {"empty listing", "", {}},
      {"only newlines", "\n\r\n\n", {}},
      {"ill-formed UTF-8 becomes U+FFFD", "8 1 ?? caf\xe9 au lait\n9 1 tty\xff x\n",
       {{8, 1, std::nullopt, "caf\xef\xbf\xbd au lait"}, {9, 1, "/dev/tty\xef\xbf\xbd", "x"}}},
      {"a truncated sequence at the end", "8 1 ?? x\xe2\x80", {{8, 1, std::nullopt, "x\xef\xbf\xbd"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole snapshots are compared, so a line kept by mistake fails just as a missing one does.
    EXPECT_EQ(ProcessSnapshot::parse(c.listing), ProcessSnapshot(c.entries));
  }
}

TEST(ProcessSnapshotParse, LaterEntryWinsInTheConstructorToo) {
  const ProcessSnapshot snapshot({{5, 1, std::nullopt, "old"}, {6, 1, std::nullopt, "x"}, {5, 2, std::nullopt, "new"}});
  EXPECT_EQ(snapshot.byPID.size(), 2u);
  EXPECT_EQ(snapshot.entry(5), (Entry{5, 2, std::nullopt, "new"}));
  EXPECT_EQ(snapshot.entry(7), std::nullopt);
}

TEST(ProcessSnapshotAncestor, Walks) {
  // The main chain runs 510, 500, 450, 400, 300. Two entries share the command zsh, so a search
  // from 510 shows that the nearer one, 500, is found first.
  const ProcessSnapshot snapshot({
      {300, 1, std::nullopt, "Terminal"},
      {400, 300, "/dev/ttys001", "login"},
      {450, 400, "/dev/ttys001", "zsh"},
      {500, 450, "/dev/ttys001", "zsh"},
      {510, 500, "/dev/ttys001", "agent"},
      {600, 999, std::nullopt, "orphan"},  // parent not listed
      {700, 700, std::nullopt, "own parent"},
      {800, 801, std::nullopt, "cycle a"},
      {801, 800, std::nullopt, "cycle b"},
      {900, -5, std::nullopt, "negative parent"},
  });
  // The text is captured by value because the returned predicate is stored in the case table and
  // outlives this call's argument.
  const auto command = [](std::string text) { return [text](const Entry& e) { return e.command == text; }; };
  // Accepts everything, so an empty result means the walk found no candidate, not that the
  // predicate turned one down.
  const auto any = [](const Entry&) { return true; };
  struct Case {
    std::string name;
    std::int32_t of;
    int maxHops;
    std::function<bool(const Entry&)> where;
    std::optional<std::int32_t> found;
  };
  // The first hop is the parent: from 510, Terminal at 300 is hop 4, so 4 hops find it and 3 do
  // not. The starting process is not offered to the predicate, even when a cycle leads back to it:
  // from 800 the walk can reach 801 but not 800 again.
  const std::vector<Case> cases = {
      {"nearest match", 510, 10, command("zsh"), 500},
      {"further up", 510, 10, command("login"), 400},
      {"enough hops", 510, 4, command("Terminal"), 300},
      {"one hop short", 510, 3, command("Terminal"), std::nullopt},
      {"no hops", 510, 0, any, std::nullopt},
      {"negative hops", 510, -2, any, std::nullopt},
      {"never the process itself", 510, 10, command("agent"), std::nullopt},
      {"parent 1 stops the walk", 300, 10, any, std::nullopt},
      {"negative parent stops the walk", 900, 10, any, std::nullopt},
      {"parent missing", 600, 10, any, std::nullopt},
      {"not in the table", 404, 10, any, std::nullopt},
      {"own parent", 700, 10, any, std::nullopt},
      {"cycle: the other one", 800, 10, command("cycle b"), 801},
      {"cycle: not back to itself", 800, 10, command("cycle a"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = snapshot.ancestor(c.of, c.maxHops, c.where);
    // Must be an ASSERT: past it, a found ancestor guarantees that c.found holds a value to
    // dereference below.
    ASSERT_EQ(found.has_value(), c.found.has_value());
    if (found) {
      EXPECT_EQ(*found, *snapshot.entry(*c.found));
    }
  }
}

}  // namespace
}  // namespace vantrel
