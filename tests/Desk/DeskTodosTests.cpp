// Task boxes of a notes page, read and ticked.
#include <gtest/gtest.h>

#include "VantrelCore/Desk/DeskTick.hpp"
#include "VantrelCore/Desk/DeskTodos.hpp"

using namespace vantrel;

TEST(DeskTodos, Boxes) {
  EXPECT_EQ(DeskTodos::boxes("- [ ] Send the deck\n- plain\n* [X] Book the room"),
            (std::vector<DeskTodos::Box>{{"Send the deck", false}, {"Book the room", true}}));
}

TEST(DeskTodos, Ticking) {
  const std::string page = "- [ ] a\n- [X] b";
  EXPECT_EQ(DeskTodos::ticking(page, 1, std::nullopt, false), "- [ ] a\n- [ ] b");
  EXPECT_EQ(DeskTodos::ticking(page, 1, std::nullopt, true), "- [ ] a\n- [x] b");
  EXPECT_EQ(DeskTodos::ticking(page, 1, std::string("c"), true), std::nullopt);
  EXPECT_EQ(DeskTodos::ticking(page, 2, std::nullopt, true), std::nullopt);
  EXPECT_EQ(DeskTodos::ticking(page, -1, std::nullopt, true), std::nullopt);
  EXPECT_EQ(DeskTodos::ticking("\t- [ ] a\r\n", 0, std::string("a"), true), "\t- [x] a\r\n");
  // Two spaces after the marker, no space after the box, a numbered line: no boxes.
  EXPECT_EQ(DeskTodos::ticking("-  [ ] a\n- [ ]a\n1. [ ] a", 0, std::nullopt, true), std::nullopt);
  // Ticking compares bytes: a no-break space is no indent, a mark after the
  // box does not hide it.
  EXPECT_EQ(DeskTodos::ticking("\u00A0- [ ] a", 0, std::nullopt, true), std::nullopt);
  EXPECT_EQ(DeskTodos::ticking("- [ ] \u0301a", 0, std::nullopt, true), "- [x] \u0301a");
  // A lone box with a trailing space is a box line for ticking but no to-do.
  EXPECT_EQ(DeskTodos::boxTexts("- [ ] \n- [ ] b"), (std::vector<std::optional<std::string>>{std::nullopt, "b"}));
}

TEST(DeskTick, PlainFolders) {
  EXPECT_TRUE((DeskTick{"2025-06-02 09.00 \u2013 Weekly sync", 1, "x", true, 0}).isPlainFolder());
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "a/b", ".hidden", std::string("a\0b", 3)}) {
    EXPECT_FALSE((DeskTick{bad, 0, "x", true, 0}).isPlainFolder()) << bad;
  }
  EXPECT_FALSE((DeskTick{"ok", -1, "x", true, 0}).isPlainFolder());
}
