// The widget program's arguments and what each command does: pictures, the
// tick intent (with its exit status when it cannot be recorded), timelines,
// and the list of the bundle's widgets.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Desk/DeskTick.hpp"
#include "VantrelWidgets/WidgetMain.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace widget_main_tests {

using WidgetMain::Command;
using WidgetMain::Help;
using WidgetMain::List;
using WidgetMain::Pictures;
using WidgetMain::Tick;
using WidgetMain::Timeline;
using WidgetMain::Usage;

// In June Madrid is two hours ahead of UTC, so its next midnight is 22:00Z on the same date. The
// expected timelines below rest on that.
const Calendar kMadrid{.locale = "en_US", .timeZone = "Europe/Madrid"};
constexpr Date kNow = 1748849400;  // 2025-06-02T09:30:00+02:00

// Reading only turns words into a command and runs nothing; even bad input comes back as a value,
// Usage. "--desk-shots" is searched for through all the words first, and only without it does the
// word after the program path decide. That is why "x" before "--tick" is unknown, but "x" before
// "--desk-shots" is passed over.
TEST(WidgetMain, ArgumentTable) {
  struct Case {
    std::vector<std::string> arguments;
    Command command;
  };
  // The values come in the order of the command line: the to-do, its call folder, the place on the
  // page, the text and whether it is done.
  const TickTodoIntent tick("d#0", "d", 0, "Book the room", true);
  const Case cases[] = {
      {{"vantrel-widgets"}, List{}},
      {{}, List{}},
      {{"vantrel-widgets", "--desk-shots"}, Usage{"--desk-shots takes a folder."}},
      {{"vantrel-widgets", "--desk-shots", "out"}, Pictures{"out"}},
      {{"vantrel-widgets", "--desk-shots", "./-x"}, Pictures{"./-x"}},
      // The first "--desk-shots" anywhere decides, and what follows it is the
      // folder whatever it looks like (the pictures' entry as the widget
      // host's tools call it).
      {{"vantrel-widgets", "--desk-shots", "--desk-shots", "b"}, Pictures{"--desk-shots"}},
      {{"vantrel-widgets", "--desk-shots", "--help"}, Pictures{"--help"}},
      {{"vantrel-widgets", "--desk-shots", "out", "x"}, Pictures{"out"}},
      {{"vantrel-widgets", "-v", "--desk-shots", "/tmp/shots", "x"}, Pictures{"/tmp/shots"}},
      {{"vantrel-widgets", "x", "--desk-shots", "out"}, Pictures{"out"}},
      {{"--desk-shots", "out"}, Pictures{"out"}},  // the search starts with the program path
      {{"vantrel-widgets", "--tick", "--desk-shots", "out"}, Pictures{"out"}},
      {{"vantrel-widgets", "--tick", "d#0", "d", "0", "Book the room", "true"}, Tick{tick}},
      {{"vantrel-widgets", "--tick", "F#-3", "F", "-3", "", "false"}, Tick{{"F#-3", "F", -3, "", false}}},
      {{"vantrel-widgets", "--timeline", "com.vantrel.agents"}, Timeline{"com.vantrel.agents"}},
      {{"vantrel-widgets", "--list"}, Usage{"Unknown argument \"--list\"."}},
      {{"vantrel-widgets", "--help"}, Help{}},
      {{"vantrel-widgets", "-h"}, Help{}},
      {{"vantrel-widgets", "-h", "--tick"}, Usage{"-h takes no argument; \"--tick\" is one too many."}},
      {{"vantrel-widgets", "--help", "--desk-shots", "out"}, Pictures{"out"}},
      {{"vantrel-widgets", "x", "--tick", "d#0", "d", "0", "Book the room", "true"}, Usage{"Unknown argument \"x\"."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // Compares the whole command, so both its kind and the values it carries must match.
    EXPECT_EQ(WidgetMain::read(c.arguments), c.command);
  }
}

// "--tick" needs exactly five values. The place must be a plain whole number that fits 64 signed
// bits, with an optional minus but no plus, space or fraction. Done must be "true" or "false" in
// lower case. "--timeline" needs exactly one value.
TEST(WidgetMain, BadTickAndTimelineArgumentsAreUsageErrors) {
  const std::vector<std::vector<std::string>> bad = {
      {"--tick"},
      {"--tick", "d#0", "d", "0", "Book the room"},
      {"--tick", "d#0", "d", "0", "Book the room", "true", "extra"},
      {"--tick", "d#0", "d", "", "Book the room", "true"},
      {"--tick", "d#0", "d", "x", "Book the room", "true"},
      {"--tick", "d#0", "d", "1.5", "Book the room", "true"},
      {"--tick", "d#0", "d", "+1", "Book the room", "true"},
      {"--tick", "d#0", "d", " 1", "Book the room", "true"},
      {"--tick", "d#0", "d", "9223372036854775808", "Book the room", "true"},
      {"--tick", "d#0", "d", "0", "Book the room", "yes"},
      {"--tick", "d#0", "d", "0", "Book the room", "True"},
      {"--tick", "d#0", "d", "0", "Book the room", "1"},
      {"--timeline"},
      {"--timeline", "a", "b"},
  };
  // Copied on purpose: the program path is put in front of each row before it is read.
  for (std::vector<std::string> arguments : bad) {
    arguments.insert(arguments.begin(), "vantrel-widgets");
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const Command command = WidgetMain::read(arguments);
    ASSERT_TRUE(std::holds_alternative<Usage>(command));
    std::ostringstream out, err;
    // A usage error ends with status 2 and writes to the error stream alone, so whatever reads
    // standard output gets nothing.
    EXPECT_EQ(WidgetMain::run(command, kNow, kMadrid, {}, out, err), 2);
    EXPECT_NE(err.str().find("usage: vantrel-widgets --tick <To-do> <Call folder> <Place on the page> <Text> <Done>"),
              std::string::npos);
    EXPECT_EQ(out.str(), "");
  }
  // The largest place that still fits; the table above has the number one higher, which is
  // refused. The first word is "p" here, so the program path is not checked for its name.
  EXPECT_EQ(WidgetMain::read({"p", "--tick", "a", "b", "9223372036854775807", "c", "true"}),
            Command(Tick{{"a", "b", INT64_MAX, "c", true}}));
}

// What a person types at the program: help on standard output with success;
// a word it does not know, an argument too many, or the pictures' option
// without its folder, is a usage error that draws nothing. The program path
// alone still lists the widgets.
TEST(WidgetMain, HelpAndArgumentsItDoesNotKnow) {
  struct Case {
    std::vector<std::string> arguments;  // after the program path
    int status;
    std::string problem;  // the first line on standard error; empty for none
  };
  // One kind to a line, in the order of the bundle.
  const std::string kinds =
      "com.vantrel.call-todos\ncom.vantrel.next-call\ncom.vantrel.shelf\ncom.vantrel.clips\ncom.vantrel.agents\n";
  // Options are matched exactly, so "--HELP" and "--desk-shot" are unknown words. In "-v
  // --desk-shots" the search for the pictures' option comes first, so the complaint is about the
  // missing folder and not about "-v".
  const Case cases[] = {
      {{"--help"}, 0, ""},
      {{"-h"}, 0, ""},
      {{"--help", "extra"}, 2, "vantrel-widgets: --help takes no argument; \"extra\" is one too many."},
      {{}, 0, ""},
      {{"--list"}, 2, "vantrel-widgets: Unknown argument \"--list\"."},
      {{"--HELP"}, 2, "vantrel-widgets: Unknown argument \"--HELP\"."},
      {{"help"}, 2, "vantrel-widgets: Unknown argument \"help\"."},
      {{"--desk-shot", "out"}, 2, "vantrel-widgets: Unknown argument \"--desk-shot\"."},
      {{"--desk-shots"}, 2, "vantrel-widgets: --desk-shots takes a folder."},
      {{"-v", "--desk-shots"}, 2, "vantrel-widgets: --desk-shots takes a folder."},
      {{"--timeline", "x", "y"}, 2, "vantrel-widgets: --timeline takes one widget kind."},
      {{"--tick", "x"}, 2, "vantrel-widgets: --tick takes five values, 1 given."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), "vantrel-widgets");
    SCOPED_TRACE(::testing::PrintToString(arguments));
    std::ostringstream out, err;
    EXPECT_EQ(WidgetMain::run(WidgetMain::read(arguments), kNow, kMadrid, {}, out, err), c.status);
    const std::string usage = "usage: vantrel-widgets --desk-shots <folder>\n";
    // Listing and help both end with status 0, so the status alone cannot tell them apart; the
    // empty argument list does.
    if (c.arguments.empty()) {
      EXPECT_EQ(out.str(), kinds);
      EXPECT_EQ(err.str(), "");
    } else if (c.status == 0) {
      EXPECT_TRUE(out.str().starts_with(usage)) << out.str();
      EXPECT_NE(out.str().find("usage: vantrel-widgets --help\n"), std::string::npos) << out.str();
      EXPECT_EQ(err.str(), "");
    } else {
      EXPECT_EQ(out.str(), "");
      // The problem comes first, then the usage text. The "vantrel-widgets: " in front is added
      // when the command runs, since the Usage value in the argument table above does not carry
      // it.
      EXPECT_TRUE(err.str().starts_with(c.problem + "\n" + usage)) << err.str();
    }
  }
}

TEST(WidgetMain, TickRunsTheIntentAndFailsWithoutAFolder) {
  testing::TempFolder temp;
  const DeskFolder::Lookup lookup{"group.vantrel", Kit::AppGroup::fixed("group.vantrel", temp.path())};
  const Command command = WidgetMain::read({"p", "--tick", "d#0", "d", "0", "Book the room", "true"});
  std::ostringstream out, err;
  EXPECT_EQ(WidgetMain::run(command, kNow, kMadrid, lookup, out, err), 0);
  EXPECT_EQ(err.str(), "");
  // The tick is left as a file in the group's "ticks" folder. Its name is not fixed here, only
  // that there is exactly one.
  const std::vector<std::string> ticks = testing::namesIn(temp.path() / "ticks");
  ASSERT_EQ(ticks.size(), 1u);
  // What is stored is the call folder, the place, the text, the done flag and the time of the run.
  // The to-do's own "d#0" is not among the values compared.
  EXPECT_EQ(DeskShelf::read<DeskTick>(temp.path() / "ticks" / ticks.front()),
            DeskTick("d", 0, "Book the room", true, kNow));

  std::ostringstream none;
  // The same command without a group folder has nowhere to record the tick. It ends with 1, which
  // keeps it apart from the 2 of a usage error.
  EXPECT_EQ(WidgetMain::run(command, kNow, kMadrid, {"", Kit::AppGroup::none()}, out, none), 1);
  EXPECT_NE(none.str().find("No app-group folder"), std::string::npos);
}

TEST(WidgetMain, ListsTheBundleAndPrintsTimelines) {
  std::ostringstream out, err;
  // The list comes from the bundle alone, so an empty lookup is enough.
  EXPECT_EQ(WidgetMain::run(List{}, kNow, kMadrid, {}, out, err), 0);
  EXPECT_EQ(out.str(),
            "com.vantrel.call-todos\ncom.vantrel.next-call\ncom.vantrel.shelf\ncom.vantrel.clips\ncom.vantrel.agents\n");

  struct Case {
    std::string kind;
    int status;
    std::string printed;
  };
  // Without an app-group folder every entry shows what an empty folder gives,
  // and the program says so; a kind is named in full or by its last part.
  const std::string noFolder = "vantrel-widgets: no app-group folder";
  // The first entry is always now, 07:30Z. Call to-dos add a second one at Madrid's midnight,
  // 22:00Z, and ask for a reload after it; the next call asks for one an hour from now, 08:30Z;
  // the shelf, clips and agents never do. Matching is exact: neither part of the prefix nor a
  // capital letter is accepted.
  const Case cases[] = {
      {"com.vantrel.call-todos", 0,
       "entry 2025-06-02T07:30:00Z no to-dos\nentry 2025-06-02T22:00:00Z no to-dos\n"
       "reload after 2025-06-02T22:00:00Z\n"},
      {"call-todos", 0,
       "entry 2025-06-02T07:30:00Z no to-dos\nentry 2025-06-02T22:00:00Z no to-dos\n"
       "reload after 2025-06-02T22:00:00Z\n"},
      {"agents", 0, "entry 2025-06-02T07:30:00Z no agent sessions\nreload never\n"},
      {"com.vantrel.next-call", 0, "entry 2025-06-02T07:30:00Z no call ahead\nreload after 2025-06-02T08:30:00Z\n"},
      {"next-call", 0, "entry 2025-06-02T07:30:00Z no call ahead\nreload after 2025-06-02T08:30:00Z\n"},
      {"shelf", 0, "entry 2025-06-02T07:30:00Z an empty shelf\nreload never\n"},
      {"clips", 0, "entry 2025-06-02T07:30:00Z no clips\nreload never\n"},
      {"com.vantrel.nothing", 2, ""},
      {"vantrel.clips", 2, ""},  // neither the full kind nor its last part
      {"Clips", 2, ""},
      {"", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::ostringstream printed, problems;
    EXPECT_EQ(WidgetMain::run(Timeline{c.kind}, kNow, kMadrid, {}, printed, problems), c.status);
    EXPECT_EQ(printed.str(), c.printed);
    // Checks both directions: a known kind succeeds and still warns about the folder, while an
    // unknown kind fails with some other message.
    EXPECT_EQ(problems.str().starts_with(noFolder), c.status == 0) << problems.str();
  }
}

TEST(WidgetMain, TimelineSaysWhatEachEntryShows) {
  testing::TempFolder temp;
  const std::string group = "group.test";
  const DeskFolder::Lookup lookup{group, Kit::AppGroup::fixed(group, temp.path())};
  // 34200 seconds is nine and a half hours, which takes 09:30 in Madrid back to 00:00.
  DeskTodos todos = DeskTodos::empty(kNow - 34200);  // the start of the day in Madrid
  // Each date agrees with the time in its folder's name: 3600 seconds before 09:30 is 08:30, and
  // 1800 before is 09:00. The last number is the place within one call, so it starts again at 0
  // for the second call. One item is done, which leaves two of three open.
  todos.items = {{"Send the notes", "Weekly sync", kNow - 3600, false, "2025-06-02 08.30 – Weekly sync", 0},
                 {"Book the room", "Weekly sync", kNow - 3600, true, "2025-06-02 08.30 – Weekly sync", 1},
                 {"Call Ana", "Budget", kNow - 1800, false, "2025-06-02 09.00 – Budget", 0}};
  todos.calls = 2;
  // Saved under the snapshot's own name in the group folder, which is where the timeline looks for
  // it.
  DeskShelf::save(temp.path() / DeskShelf::snapshotName, todos);

  std::ostringstream printed, problems;
  EXPECT_EQ(WidgetMain::run(Timeline{"call-todos"}, kNow, kMadrid, lookup, printed, problems), 0);
  // The stored to-dos belong to one day only, so the entry at Madrid's midnight shows none
  // although the file has not changed.
  EXPECT_EQ(printed.str(),
            "entry 2025-06-02T07:30:00Z 2 of 3 to-dos open, from 2 calls\n"
            "entry 2025-06-02T22:00:00Z no to-dos\nreload after 2025-06-02T22:00:00Z\n");
  // With a folder to read, the warning of the previous test must not appear.
  EXPECT_EQ(problems.str(), "");
}

// Picture mode's status when nothing failed, and when its folder cannot be
// made, is checked with the pictures themselves (DeskShotsTests.cpp), from
// the one run that draws all of them.

TEST(WidgetMain, KeepsTheProcessArguments) {
  // Ends in a null pointer as the arguments of main do; the count of 3 leaves it out.
  const char* argv[] = {"vantrel-widgets", "--desk-shots", "out", nullptr};
  WidgetMain::keepArguments(3, argv);
  EXPECT_EQ(WidgetMain::arguments(), (std::vector<std::string>{"vantrel-widgets", "--desk-shots", "out"}));
  EXPECT_EQ(WidgetMain::read(WidgetMain::arguments()), Command(Pictures{"out"}));
  // The arguments are kept for the whole process, so this clears them for tests that run later. It
  // also shows that a count of zero goes with a null pointer.
  WidgetMain::keepArguments(0, nullptr);
  EXPECT_TRUE(WidgetMain::arguments().empty());
}

TEST(VantrelWidgetBundle, ListsItsWidgetsInOrderWithTheirFamilies) {
  const std::vector<BundledWidget> widgets = VantrelWidgetBundle::widgets();
  // Must stop the test on a mismatch: the loop below indexes the five cases by the number of
  // widgets.
  ASSERT_EQ(widgets.size(), 5u);
  const std::vector<Kit::WidgetFamily> three = {Kit::WidgetFamily::systemSmall, Kit::WidgetFamily::systemMedium,
                                                Kit::WidgetFamily::systemLarge};
  const std::vector<Kit::WidgetFamily> two = {Kit::WidgetFamily::systemSmall, Kit::WidgetFamily::systemMedium};
  struct Case {
    const char* kind;
    const char* name;
    // Points at one of the two lists above, so they have to outlive the table.
    const std::vector<Kit::WidgetFamily>* families;
  };
  // The order matters, since it is the one in which the program lists the kinds. Only the next
  // call goes without the large family.
  const Case cases[] = {{"com.vantrel.call-todos", "Call to-dos", &three},
                        {"com.vantrel.next-call", "Next call", &two},
                        {"com.vantrel.shelf", "Shelf", &three},
                        {"com.vantrel.clips", "Last copied", &three},
                        {"com.vantrel.agents", "AI agents", &three}};
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    EXPECT_EQ(widgets[i].configuration.kind, cases[i].kind);
    EXPECT_EQ(widgets[i].configuration.displayName, cases[i].name);
    EXPECT_EQ(widgets[i].configuration.families, *cases[i].families);
  }
  EXPECT_EQ(widgets[0].configuration.description, "The to-dos from today's calls. Tick them off here.");
  EXPECT_EQ(widgets[2].configuration.description, "The newest files on your Shelf. Click one to open it.");
}

}  // namespace widget_main_tests
}  // namespace vantrel
