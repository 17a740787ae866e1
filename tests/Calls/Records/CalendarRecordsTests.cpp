/*
 * Checks which calendars are read, from the choice itself to its stored form and the sentence that
 * describes it. The state to keep apart is "nobody has picked" from "picked, but nothing ticked":
 * the first reads everything and is stored as nullopt, the second reads nothing and is stored as
 * an empty list. Mixing them up would turn every calendar back on for someone who had switched
 * them all off.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Calls/Records/CalendarRecords.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

// The calendars that exist in these tests. Identifiers used below but not listed here stand for
// ones added later or since removed.
const std::vector<std::string> kAll{"work", "home", "birthdays"};

CalendarSelection chosen(std::set<std::string> ids) { return {std::move(ids)}; }

TEST(CalendarSelection, NobodyPickedReadsEveryCalendarAddedLaterToo) {
  const auto unchosen = CalendarSelection::unchosen();
  EXPECT_TRUE(unchosen.includes("work"));
  EXPECT_TRUE(unchosen.includes("added-later"));
  EXPECT_FALSE(unchosen.readsNothing());
  EXPECT_EQ(unchosen.stored(), std::nullopt);
  EXPECT_EQ(CalendarSelection::fromStored(std::nullopt), unchosen);
}

TEST(CalendarSelection, TickingStartsFromEveryCalendarAndKeepsLaterOnesOff) {
  struct Case {
    CalendarSelection from;
    std::string calendar;
    bool to;
    CalendarSelection result;
  };
  // The first change to an unpicked selection writes out the full list and then applies the tick,
  // so switching "home" off leaves "work" and "birthdays". Ticking "home" on changes nothing
  // visible, yet it still counts as picking, and later calendars stay off from then on.
  const std::vector<Case> cases{
      {CalendarSelection::unchosen(), "home", false, chosen({"work", "birthdays"})},
      {CalendarSelection::unchosen(), "home", true, chosen({"work", "home", "birthdays"})},
      {chosen({"work"}), "home", true, chosen({"work", "home"})},
      {chosen({"work"}), "work", false, chosen({})},
      {chosen({}), "elsewhere", false, chosen({})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.from.setting(c.calendar, c.to, kAll), c.result) << c.calendar;
  const auto picked = CalendarSelection::unchosen().setting("home", true, kAll);
  EXPECT_FALSE(picked.includes("added-later"));
}

TEST(CalendarSelection, StoredForm) {
  // The stored list is sorted by character code, capitals first, so equal selections are stored
  // alike. Duplicates vanish on the way back in.
  EXPECT_EQ(chosen({"b", "a", "B"}).stored(), (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_EQ(chosen({}).stored(), std::vector<std::string>{});
  const auto empty = CalendarSelection::fromStored(std::vector<std::string>{});
  EXPECT_TRUE(empty.readsNothing());
  EXPECT_FALSE(empty.includes("work"));
  EXPECT_EQ(CalendarSelection::fromStored(std::vector<std::string>{"a", "b", "a"}), chosen({"b", "a"}));
}

TEST(CalendarSelection, Summaries) {
  const std::vector<std::pair<CalendarSelection, std::string>> cases{
      {CalendarSelection::unchosen(), "Nobody has picked yet, so all 3 are read — including any you add later."},
      {chosen({"work", "home"}),
       "Reading 2 of 3. Now that you have picked, a calendar added later stays off until you tick it too."},
      {chosen({"gone"}), "Nothing is ticked, so the calendar shows no events. Tick one to bring it back."},
      {chosen({}), "Nothing is ticked, so the calendar shows no events. Tick one to bring it back."},
  };
  // Only ticked calendars that still exist are counted, so a selection holding just "gone" reads
  // like an empty one.
  for (const auto& [selection, text] : cases) EXPECT_EQ(selection.summary(kAll), text);

  // The English text with its placeholders is the lookup key, and the numbers are filled in after
  // translation.
  Localized::setTable("es", {{"Reading %lld of %lld. Now that you have picked, a calendar added later stays off until "
                              "you tick it too.",
                              "Se leen %lld de %lld."}});
  EXPECT_EQ(chosen({"work"}).summary(kAll), "Se leen 1 de 3.");
  // The table is shared by the whole process; left in place, it would translate the summaries of
  // tests that run later.
  Localized::clearTable();
}

TEST(CalendarAccessOutcome, OnlyRefusalsAreFixableInSystemSettings) {
  EXPECT_TRUE(isFixableInSystemSettings(CalendarAccessOutcome::declined));
  EXPECT_TRUE(isFixableInSystemSettings(CalendarAccessOutcome::standingDenial));
  EXPECT_FALSE(isFixableInSystemSettings(CalendarAccessOutcome::granted));
  EXPECT_FALSE(isFixableInSystemSettings(CalendarAccessOutcome::promptSuppressed));
  EXPECT_FALSE(isFixableInSystemSettings(CalendarAccessOutcome::inconclusive));
}

}  // namespace
}  // namespace vantrel
