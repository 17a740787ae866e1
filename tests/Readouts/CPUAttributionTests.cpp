/*
 * Checks how processor time is charged to groups between two sweeps over the processes. Records
 * are matched by identity, growth in own and reaped seconds is charged to the group of the later
 * record, and time already charged to ended children is taken off the reaped growth of an
 * ancestor. Two further tests cover the sweep itself: the order in which processes are read, and
 * the flag for ended children whose time a re-read ancestor already contains. That flag matters to
 * the attribution, which gives no credit for a folded child.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "VantrelCore/Readouts/CPUAttribution.hpp"

namespace vantrel {
namespace {

using Identity = ProcessRecord::Identity;

const double nan = std::numeric_limits<double>::quiet_NaN();

ProcessGroup app(const std::string& name) { return {ProcessGroup::Kind::app, name, "/Applications/" + name + ".app"}; }

// A process that was read: own and reaped seconds, optionally a different
// reaped figure at the end of the sweep, and its start.
ProcessRecord read(std::int32_t pid, std::int32_t parent, std::optional<ProcessGroup> group, double own,
                   double reaped = 0, std::optional<double> reapedAtEnd = std::nullopt, double startedAt = 0) {
  // The second half of the identity is derived from the pid, so two records built here with the
  // same pid count as the same process in both sweeps. A case about a reused pid has to spell out
  // its identity by hand.
  return {{pid, static_cast<std::uint64_t>(pid) * 10}, parent, std::move(group),
          ProcessRecord::Read{ProcessCPU(own, reaped, reapedAtEnd, startedAt)}, false};
}

// Swaps the reading but keeps identity, parent and group, so a record without figures can still be
// matched and walked through.
ProcessRecord withReading(ProcessRecord record, ProcessRecord::Reading reading) {
  record.reading = reading;
  return record;
}

ProcessRecord folded(ProcessRecord record) {
  record.foldedIntoParent = true;
  return record;
}

// Seconds by group key, for readable comparisons.
std::map<std::string, double> charged(const CPUAttribution::Result& result) {
  // Entries with the same key would overwrite each other here, so a sum that was wrongly split
  // over two groups shows up as a wrong figure.
  std::map<std::string, double> out;
  for (const auto& [group, seconds] : result.seconds) out[group.key()] = seconds;
  return out;
}

// Sweeps are taken at 100 and 103. A group that is charged nothing has no entry at all, which is
// why such cases expect an empty map instead of a zero.
TEST(CPUAttribution, Rules) {
  const auto P = app("Parent");
  const auto G = app("Grand");
  struct Case {
    std::string name;
    std::vector<ProcessRecord> before;
    std::vector<ProcessRecord> after;
    std::map<std::string, double> seconds;
  };
  // Reaped growth starts at the figure from the end of the earlier sweep: 10 less 6 gives 4, not
  // 10 less 4. In the collected child case the parent gains 1 of its own and 12 reaped; the
  // child's 10 were charged before, so 1 + 2 = 3 remain. If the child is unreadable, the amount to
  // take off is unknown and the reaped part is dropped. With the credit case of 30, the reaped
  // part stops at 0 and does not eat into own growth.
  const std::vector<Case> cases = {
      {"own growth", {read(10, 1, P, 10)}, {read(10, 1, P, 12.5)}, {{"app:Parent", 2.5}}},
      {"own time going down counts 0", {read(10, 1, P, 10)}, {read(10, 1, P, 9)}, {}},
      {"reaped growth from the earlier figure at the end of the sweep",
       {read(10, 1, P, 5, 4, 6)}, {read(10, 1, P, 5, 10)}, {{"app:Parent", 4}}},
      {"collected child: its own charge is credited back",
       {read(10, 1, P, 5, 0, 4), read(11, 10, app("Child"), 10, 0)},
       {read(10, 1, P, 6, 16)},
       {{"app:Parent", 1 + (16 - 4 - 10)}}},
      {"collected child with reaped children of its own",
       {read(10, 1, P, 5, 0, 4), read(11, 10, app("Child"), 10, 3)},
       {read(10, 1, P, 6, 20)},
       {{"app:Parent", 1 + (20 - 4 - 13)}}},
      {"child that vanished in the later sweep counts as ended",
       {read(10, 1, P, 5, 0, 4), read(11, 10, app("Child"), 10)},
       {read(10, 1, P, 6, 16), withReading(read(11, 10, app("Child"), 0), ProcessRecord::Vanished{})},
       {{"app:Parent", 3}}},
      {"unreadable ended child: parent charged its own growth only",
       {read(10, 1, P, 5, 0, 4), withReading(read(11, 10, app("Child"), 0), ProcessRecord::Unreadable{})},
       {read(10, 1, P, 6, 16)},
       {{"app:Parent", 1}}},
      {"folded child: no credit, all reaped growth counts",
       {read(10, 1, P, 5, 0, 4), folded(read(11, 10, app("Child"), 10))},
       {read(10, 1, P, 6, 16)},
       {{"app:Parent", 13}}},
      {"child that vanished in the earlier sweep: no credit",
       {read(10, 1, P, 5, 0, 4), withReading(read(11, 10, app("Child"), 0), ProcessRecord::Vanished{})},
       {read(10, 1, P, 6, 16)},
       {{"app:Parent", 13}}},
      {"credit goes to the nearest living ancestor",
       {read(5, 1, G, 1, 0, 2), read(10, 5, P, 5), read(11, 10, app("Child"), 10)},
       {read(5, 1, G, 1, 20)},
       {{"app:Grand", 20 - 2 - 10 - 5}}},
      {"credit larger than the growth counts 0",
       {read(10, 1, P, 5, 0, 4), read(11, 10, app("Child"), 30)},
       {read(10, 1, P, 6, 16)},
       {{"app:Parent", 1}}},
      {"newcomer started within the window: all it used",
       {}, {read(20, 1, P, 3, 1, std::nullopt, 100.5)}, {{"app:Parent", 4}}},
      {"newcomer started at the earlier sweep", {}, {read(20, 1, P, 3, 1, std::nullopt, 100)}, {{"app:Parent", 4}}},
      {"newcomer the earlier sweep missed", {}, {read(20, 1, P, 3, 1, std::nullopt, 99)}, {}},
      {"newcomer's negative figure counts 0", {}, {read(20, 1, P, 3, -2, std::nullopt, 101)}, {{"app:Parent", 3}}},
      {"newcomer with an undefined start is not charged", {}, {read(20, 1, P, 3, 1, std::nullopt, nan)}, {}},
      {"an id reused by a new process", {read(10, 1, P, 50)},
       {{{10, 999}, 1, P, ProcessRecord::Read{ProcessCPU(2, 0, std::nullopt, 101)}, false}},
       {{"app:Parent", 2}}},
      {"earlier unreadable: nothing", {withReading(read(10, 1, P, 0), ProcessRecord::Unreadable{})},
       {read(10, 1, P, 12)}, {}},
      {"earlier vanished: nothing", {withReading(read(10, 1, P, 0), ProcessRecord::Vanished{})},
       {read(10, 1, P, 12)}, {}},
      {"later unreadable: nothing", {read(10, 1, P, 1)},
       {withReading(read(10, 1, P, 0), ProcessRecord::Unreadable{})}, {}},
      {"no group: never charged, its ended children credited all the same",
       {read(10, 1, std::nullopt, 5, 0, 4), read(11, 10, app("Child"), 10), read(12, 1, std::nullopt, 1)},
       {read(10, 1, std::nullopt, 6, 16), read(12, 1, std::nullopt, 9)},
       {}},
      {"ended child without a group credits its parent",
       {read(10, 1, P, 5, 0, 4), read(11, 10, std::nullopt, 10)},
       {read(10, 1, P, 6, 16)},
       {{"app:Parent", 3}}},
      {"processes of one app add up",
       {read(10, 1, P, 1), read(11, 1, app("Parent"), 1)},
       {read(10, 1, P, 2), read(11, 1, ProcessGroup{ProcessGroup::Kind::app, "Parent", "/elsewhere/Parent.app"}, 3)},
       {{"app:Parent", 3}}},
      {"duplicate identities: the first record counts",
       {read(10, 1, P, 1), read(10, 1, P, 100)},
       {read(10, 1, P, 4), read(10, 1, P, 1000)},
       {{"app:Parent", 3}}},
      {"a parent cycle of ended processes ends the walk",
       {read(10, 1, P, 1, 0, 1), read(11, 12, app("A"), 5), read(12, 11, app("B"), 5)},
       {read(10, 1, P, 2, 3)},
       {{"app:Parent", 3}}},
      {"an ended process that is its own parent",
       {read(10, 1, P, 1, 0, 1), read(11, 11, app("A"), 5)},
       {read(10, 1, P, 2, 3)},
       {{"app:Parent", 3}}},
      // Doubtful earlier figures would otherwise raise the charge.
      {"earlier negative own: nothing", {read(10, 1, P, -100)}, {read(10, 1, P, 2)}, {}},
      {"earlier negative reaped at the end: nothing", {read(10, 1, P, 1, 0, -50)}, {read(10, 1, P, 2, 1)}, {}},
      {"earlier undefined own: nothing", {read(10, 1, P, nan)}, {read(10, 1, P, 2)}, {}},
      {"ended child with a negative figure: parent's reaped growth untrusted",
       {read(10, 1, P, 5, 0, 4), read(11, 10, app("Child"), -10)},
       {read(10, 1, P, 6, 16)},
       {{"app:Parent", 1}}},
      {"ended child with an undefined figure: parent's reaped growth untrusted",
       {read(10, 1, P, 5, 0, 4), read(11, 10, app("Child"), 1, nan, nan)},
       {read(10, 1, P, 6, 16)},
       {{"app:Parent", 1}}},
      {"later undefined figures count 0", {read(10, 1, P, 1, 0, 1)}, {read(10, 1, P, nan, nan)}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A newcomer is charged its whole use if it started at 100 or later. One that started at 99
    // was missed by the earlier sweep, so it is unknown how much of its time falls in the window,
    // and nothing is charged.
    const auto result = CPUAttribution::attribute({100, c.before}, {103, c.after});
    EXPECT_EQ(result.window, 3);
    EXPECT_EQ(charged(result), c.seconds);
  }
}

// A window that is zero, negative or undefined yields no seconds and a window of 0, so a caller
// never divides by a negative or undefined length.
TEST(CPUAttribution, WindowMustBePositive) {
  const std::vector<ProcessRecord> before = {read(10, 1, app("A"), 1)};
  // Process 20 starts at 200, after every sweep time used here, and process 10 has grown by 4.
  // Both would be charged if the window were not checked first.
  const std::vector<ProcessRecord> after = {read(10, 1, app("A"), 5), read(20, 1, app("B"), 5, 0, std::nullopt, 200)};
  for (double laterAt : {100.0, 99.0, nan}) {
    SCOPED_TRACE(laterAt);
    const auto result = CPUAttribution::attribute({100, before}, {laterAt, after});
    EXPECT_TRUE(result.seconds.empty());
    EXPECT_EQ(result.window, 0);
  }
  // An undefined time in the earlier sweep counts as no window too.
  EXPECT_EQ(CPUAttribution::attribute({nan, before}, {100, after}).window, 0);
}

// The result holds positions in the lists, not pids. Processes whose parent is not listed come
// first, then their children level by level, with list order kept inside a level.
TEST(ProcessSweepReadingOrder, ParentsFirst) {
  struct Case {
    std::string name;
    std::vector<std::int32_t> pids;
    std::vector<std::int32_t> parents;
    std::vector<std::size_t> order;
  };
  // In the second case pid 11 at position 1 is the root, 12 and 13 follow, and 10 comes last as
  // the child of 12. Members of a cycle are never reached from a root, so they are appended in
  // list order and no position is lost. Lists of different lengths are read up to the end of the
  // shorter one.
  const std::vector<Case> cases = {
      {"siblings", {10, 11, 12}, {1, 10, 10}, {0, 1, 2}},
      {"children listed before parents", {10, 11, 12, 13}, {12, 1, 11, 11}, {1, 2, 3, 0}},
      {"level by level", {1, 2, 3, 4, 5}, {0, 1, 2, 1, 4}, {0, 1, 3, 2, 4}},
      {"two roots", {30, 20, 21}, {20, 1, 1}, {1, 2, 0}},
      {"cycle without a root", {10, 11}, {11, 10}, {0, 1}},
      {"cycle beside a tree", {1, 2, 3, 4}, {3, 0, 1, 2}, {1, 3, 0, 2}},
      {"own parent is a root", {5, 6}, {5, 5}, {0, 1}},
      {"repeated id: the first place is the parent", {7, 7, 8}, {1, 7, 7}, {0, 1, 2}},
      {"lists of different lengths", {10, 11, 12}, {1, 10}, {0, 1}},
      {"empty", {}, {1, 2}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProcessSweep::readingOrder(c.pids, c.parents), c.order);
  }
}

// Walks from an ended process up through ended parents until it meets a living one. The flag
// becomes true if that one was re-read, because its later figure already includes the collected
// time.
TEST(ProcessSweepMarkFolded, EndedChildrenOfReReadAncestors) {
  const auto group = app("A");
  // Starting values are set against the expected result where it matters: record 3 begins true and
  // must become false, while records 4 and 6 begin true and must stay so. Record 13 reaches 10
  // through record 14, which stands later in the list, so parents have to be found regardless of
  // position.
  std::vector<ProcessRecord> records = {
      read(10, 1, group, 1),                  // 0 alive, re-read
      read(11, 10, group, 1),                 // 1 ended child of 10: folded
      read(12, 11, group, 1),                 // 2 ended grandchild through ended 11: folded
      folded(read(13, 20, group, 1)),         // 3 ended child of living 20 (not re-read): set to false
      folded(read(14, 10, group, 1)),         // 4 alive: left as it is
      withReading(read(15, 10, group, 0), ProcessRecord::Unreadable{}),  // 5 not read: left false
      folded(withReading(read(16, 99, group, 0), ProcessRecord::Vanished{})),  // 6 not read: left true
      read(20, 1, group, 1),                  // 7 alive
      read(21, 20, group, 1),                 // 8 ended under living 20 whose parent... stops at 20
      read(30, 31, group, 1),                 // 9 cycle 30 <-> 31, both ended
      read(31, 30, group, 1),                 // 10
      read(40, 40, group, 1),                 // 11 own parent
      read(50, 77, group, 1),                 // 12 parent not listed
      read(60, 61, group, 1),                 // 13 parent 61 listed only later; 61's parent re-read
      read(61, 10, group, 1),                 // 14
  };
  // Pids 10, 14 and 20 live on, but just 10 was re-read. Time collected by 20 is therefore not in
  // its figure, and its ended children stay unfolded.
  ProcessIdentities alive = {records[0].identity, records[4].identity, records[7].identity};
  ProcessSweep::markFolded(records, alive, {10});
  const std::vector<bool> expected = {false, true, true, false, true, false, true, false,
                                      false, false, false, false, false, true, true};
  // A fatal check, since the loop below indexes the expected list by record position.
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].foldedIntoParent, expected[i]) << i;
}

}  // namespace
}  // namespace vantrel
