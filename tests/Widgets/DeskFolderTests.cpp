// The widgets' way to the app-group folder: finding it, reading the call
// to-dos snapshot with its day roll-over, and recording a tick (tick file
// first, then the snapshot), with the files' modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Desk/DeskTick.hpp"
#include "VantrelCore/Desk/DeskTodos.hpp"
#include "VantrelWidgets/DeskFolder.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace desk_folder_tests {

using testing::modeOf;
using testing::namesIn;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Exercises the widgets' side of the shared folder with a fixed clock and a temporary directory in
// place of the real container. A lookup pairs a group name with a function that resolves it, and
// reading and recording both start from the folder this gives. Reading never reports bad data: it
// falls back to an empty snapshot of the local day. Recording does throw, and its steps have an
// order (folder, tick file, snapshot), so a failure in one step must leave the later ones undone
// and the earlier ones in place. Madrid is two hours ahead of UTC here, which makes local and UTC
// days differ.
const Calendar kMadrid{.locale = "en_US", .timeZone = "Europe/Madrid"};
constexpr Date kToday = 1748815200;         // 2025-06-02T00:00:00+02:00
// 9.5 * 3600 is 34200 seconds after local midnight, so a day taken from this time must be cut back
// to kToday.
constexpr Date kNow = kToday + 9.5 * 3600;  // 09:30 local

DeskFolder::Lookup lookupIn(const std::filesystem::path& folder) {
  return {"group.vantrel", Kit::AppGroup::fixed("group.vantrel", folder)};
}

DeskTodos::Item item(std::string text, std::string folder, std::int64_t index, bool done) {
  return {std::move(text), "Weekly sync", kToday + 9 * 3600, done, std::move(folder), index};
}

// The indices in folder "F" are 0 and 2 on purpose: the item with index 2 sits at position 1, so
// code that mixed up the index and the position would tick the wrong row.
DeskTodos snapshotOfToday() {
  return DeskTodos{.day = kToday,
                   .items = {item("Send the deck", "F", 0, false), item("Book the room", "F", 2, false),
                             item("Share the notes", "G", 0, true)},
                   .calls = 2,
                   .surface = DeskSurface::darkGlass};
}

// The one tick file in "ticks".
DeskTick onlyTick(const std::filesystem::path& folder) {
  const std::vector<std::string> names = namesIn(folder / "ticks");
  EXPECT_EQ(names.size(), 1u);
  // An ASSERT cannot be used in a function that returns a value, so this return keeps front() from
  // being called on an empty list.
  if (names.size() != 1) return {};
  return DeskTick::fromJson(Json::parse(readFile(folder / "ticks" / names.front())));
}

TEST(DeskFolder, UrlNeedsAPlainGroupThatTheLookupKnows) {
  TempFolder temp;
  struct Case {
    const char* name;
    DeskFolder::Lookup lookup;
    bool found;
  };
  // The last two rows use a lookup that accepts any name and returns a real folder, so a refusal
  // there can only come from the check of the group name itself.
  const Case cases[] = {
      {"known group", lookupIn(temp.path()), true},
      {"empty group", {"", Kit::AppGroup::fixed("", temp.path())}, false},
      {"group the lookup does not know", {"group.other", Kit::AppGroup::fixed("group.vantrel", temp.path())}, false},
      {"no container", {"group.vantrel", Kit::AppGroup::none()}, false},
      {"no lookup at all", {"group.vantrel", nullptr}, false},
      {"group with a slash", {"../x", [&](std::string_view) { return std::optional(temp.path()); }}, false},
      {"group with a control character", {"group\n", [&](std::string_view) { return std::optional(temp.path()); }},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto url = DeskFolder::url(c.lookup);
    EXPECT_EQ(url.has_value(), c.found);
    if (url) {
      EXPECT_EQ(*url, temp.path());
    }
  }
}

TEST(DeskFolder, StandardLookupFindsTheGroupInApplicationSupport) {
  TempFolder temp;
  // Has to be in place before the lookup is used, or the result would depend on the user's own
  // data folder.
  testing::ScopedEnv data("XDG_DATA_HOME", temp.path().string());
  DeskFolder::Lookup lookup = DeskFolder::Lookup::standard();
  // The build gives no group by default: no folder.
  if (lookup.group.empty()) {
    EXPECT_EQ(DeskFolder::url(lookup), std::nullopt);
  }
  lookup.group = "TEAM.com.vantrel.app";
  // No such folder was made in this test: the lookup answers with where the group's folder
  // belongs.
  EXPECT_EQ(DeskFolder::url(lookup), temp.path() / "TEAM.com.vantrel.app");
}

TEST(DeskFolder, ReadFallsBackToTheEmptySnapshotOfToday) {
  TempFolder temp;
  const auto file = temp.path() / "desk-todos.json";
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // none: no file
  };
  // Each row with bytes breaks one thing: the third lacks "day", the fourth is a valid time apart
  // from its fraction, and the fifth differs from a good snapshot in its surface name.
  const Case cases[] = {
      {"missing file", std::nullopt},
      {"not JSON", std::string("{\"calls\":1,")},
      {"required key missing", std::string(R"({"calls":0,"items":[]})")},
      {"date with a fraction", std::string(R"({"calls":0,"day":"2025-06-01T22:00:00.5Z","items":[]})")},
      {"unknown surface", std::string(R"({"calls":0,"day":"2025-06-01T22:00:00Z","items":[],"surface":"Black"})")},
      {"empty file", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous row's file; remove() does not throw when there is none, as in the first
    // round.
    std::filesystem::remove(file);
    if (c.bytes) writeFile(file, *c.bytes);
    EXPECT_EQ(DeskFolder::read(kNow, kMadrid, lookupIn(temp.path())), DeskTodos::empty(kToday));
    if (c.bytes) {
      EXPECT_EQ(readFile(file), *c.bytes);  // left as it was
    }
  }
  EXPECT_EQ(DeskFolder::read(kNow, kMadrid, {"group.vantrel", Kit::AppGroup::none()}), DeskTodos::empty(kToday));
}

TEST(DeskFolder, ReadKeepsTodaysSnapshotAndRollsYesterdaysOverKeepingItsSurface) {
  TempFolder temp;
  const DeskTodos today = snapshotOfToday();
  DeskShelf::save(temp.path() / "desk-todos.json", today);
  EXPECT_EQ(DeskFolder::read(kNow, kMadrid, lookupIn(temp.path())), today);

  DeskTodos yesterday = today;
  yesterday.day = kToday - 86400;
  DeskShelf::save(temp.path() / "desk-todos.json", yesterday);
  // Yesterday's items and call count are dropped because they no longer apply; the surface is a
  // display choice and outlives the day.
  DeskTodos expected = DeskTodos::empty(kToday);
  expected.surface = DeskSurface::darkGlass;
  EXPECT_EQ(DeskFolder::read(kNow, kMadrid, lookupIn(temp.path())), expected);
  // 23:59:59 of yesterday in Madrid is 21:59:59 UTC: still another day.
  yesterday.day = kToday - 1;
  // This time and kToday (22:00 UTC) fall on the same UTC date, 1 June, so only a comparison in
  // the calendar's own time zone tells them apart.
  DeskShelf::save(temp.path() / "desk-todos.json", yesterday);
  EXPECT_EQ(DeskFolder::read(kNow, kMadrid, lookupIn(temp.path())), expected);
}

TEST(DeskFolder, RecordWritesThePrivateTickFileThenSetsTheItem) {
  TempFolder temp;
  // Not created beforehand, so saving the snapshot has to make the folder too.
  const auto group = temp.path() / "group";
  const DeskTodos today = snapshotOfToday();
  DeskShelf::save(group / "desk-todos.json", today);
  // The quarter second is there to be lost: the tick read back below equals one made at exactly
  // kNow.
  const DeskTick tick("F", 2, "Book the room", true, kNow + 0.25);

  DeskFolder::record(tick, "F#2", kNow, kMadrid, lookupIn(group));

  EXPECT_EQ(onlyTick(group), DeskTick("F", 2, "Book the room", true, kNow));  // the file keeps whole seconds
  EXPECT_EQ(modeOf(group / "ticks"), 0700u);
  EXPECT_EQ(modeOf(group / "ticks" / namesIn(group / "ticks").front()), 0600u);
  EXPECT_EQ(modeOf(group / "desk-todos.json"), 0600u);
  // Only that item changed: day, calls, surface and order kept.
  DeskTodos expected = today;
  // Position 1 holds index 2, the item that "F#2" names.
  expected.items[1].done = true;
  EXPECT_EQ(DeskShelf::read<DeskTodos>(group / "desk-todos.json"), expected);

  // Unticking it again, and an id that matches nothing: the snapshot is
  // rewritten with what it held, and every tick leaves its own file.
  DeskFolder::record(DeskTick("F", 2, "Book the room", false, kNow + 1), "F#2", kNow + 1, kMadrid, lookupIn(group));
  DeskFolder::record(DeskTick("Z", 9, "Nothing", true, kNow + 2), "Z#9", kNow + 2, kMadrid, lookupIn(group));
  // The untick undid the first change and "Z#9" matched no item, so the snapshot is back to its
  // first state.
  EXPECT_EQ(DeskShelf::read<DeskTodos>(group / "desk-todos.json"), today);
  EXPECT_EQ(namesIn(group / "ticks").size(), 3u);
}

TEST(DeskFolder, RecordWithoutSnapshotOrWithYesterdaysWritesTheEmptySnapshotOfToday) {
  for (const bool yesterday : {false, true}) {
    SCOPED_TRACE(yesterday ? "yesterday's snapshot" : "no snapshot");
    TempFolder temp;
    DeskTodos expected = DeskTodos::empty(kToday);
    if (yesterday) {
      DeskTodos old = snapshotOfToday();
      old.day = kToday - 86400;
      DeskShelf::save(temp.path() / "desk-todos.json", old);
      expected.surface = DeskSurface::darkGlass;
    }
    // The item it names is not in the new empty snapshot, so nothing there is marked done; the
    // tick survives in its own file.
    DeskFolder::record(DeskTick("F", 0, "Send the deck", true, kNow), "F#0", kNow, kMadrid, lookupIn(temp.path()));
    EXPECT_EQ(onlyTick(temp.path()).folder, "F");
    EXPECT_EQ(DeskShelf::read<DeskTodos>(temp.path() / "desk-todos.json"), expected);
  }
}

TEST(DeskFolder, RecordFailuresAreReportedInStepOrder) {
  // Made at a whole second, so it can be compared directly with the tick read back from a file.
  const DeskTick tick("F", 0, "Send the deck", true, kNow);

  // No folder: a clear error, nothing written.
  EXPECT_THROW(DeskFolder::record(tick, "F#0", kNow, kMadrid, {"", Kit::AppGroup::none()}), DeskFolderError);
  EXPECT_THROW(DeskFolder::record(tick, "F#0", kNow, kMadrid, {"group.vantrel", Kit::AppGroup::none()}),
               DeskFolderError);

  // "ticks" cannot be made: the snapshot is left as it was.
  {
    TempFolder temp;
    // A regular file at that name stops the directory from being made, which fails the step before
    // the snapshot is touched.
    writeFile(temp.path() / "ticks", "not a folder");
    DeskShelf::save(temp.path() / "desk-todos.json", snapshotOfToday());
    // Raw bytes are compared, so even a rewrite with equal content in another form would show.
    const std::string before = readFile(temp.path() / "desk-todos.json");
    EXPECT_THROW(DeskFolder::record(tick, "F#0", kNow, kMadrid, lookupIn(temp.path())), std::system_error);
    EXPECT_EQ(readFile(temp.path() / "desk-todos.json"), before);
  }

  // The snapshot cannot be replaced (a folder stands at its name): the tick
  // file stays for the host app.
  {
    TempFolder temp;
    std::filesystem::create_directories(temp.path() / "desk-todos.json");
    EXPECT_THROW(DeskFolder::record(tick, "F#0", kNow, kMadrid, lookupIn(temp.path())), std::system_error);
    // The tick was written before the snapshot step failed, and the error does not take it back:
    // the tick would otherwise be lost.
    EXPECT_EQ(onlyTick(temp.path()), tick);
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "desk-todos.json"));
  }

  // A time that cannot name a tick file: nothing is written.
  {
    TempFolder temp;
    // NaN cannot be turned into a time, and the error comes before the snapshot step.
    EXPECT_THROW(DeskFolder::record(DeskTick("F", 0, "x", true, std::nan("")), "F#0", kNow, kMadrid,
                                    lookupIn(temp.path())),
                 std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "desk-todos.json"));
  }
}

TEST(TickTodoIntent, TickingAnOpenToDoRecordsItDone) {
  TempFolder temp;
  const DeskTodos::Item open = item("Book the room for Tuesday's review", "d", 0, false);
  // The second argument is the state wanted after the tap, not the current one; the id is the
  // folder and index joined by "#", here "d#0".
  const TickTodoIntent intent(open, !open.done);
  EXPECT_EQ(intent, TickTodoIntent("d#0", "d", 0, "Book the room for Tuesday's review", true));

  // There is no snapshot in this folder, and the tick is recorded all the same.
  intent.perform(kNow, kMadrid, lookupIn(temp.path()));
  EXPECT_EQ(onlyTick(temp.path()), DeskTick("d", 0, "Book the room for Tuesday's review", true, kNow));

  const TickTodoIntent none;
  EXPECT_EQ(none, TickTodoIntent("", "", 0, "", false));
  // Without a folder the error reaches the caller instead of the tap seeming to work.
  EXPECT_THROW(intent.perform(kNow, kMadrid, {"", Kit::AppGroup::none()}), DeskFolderError);
}

}  // namespace desk_folder_tests
}  // namespace vantrel
