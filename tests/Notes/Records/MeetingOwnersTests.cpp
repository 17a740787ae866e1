// The owner field of a to-do: its names, its lead, and to-dos in owner order.
#include <gtest/gtest.h>

#include "VantrelCore/Notes/Records/MeetingNotes.hpp"
#include "VantrelCore/Notes/Records/MeetingOwners.hpp"

namespace vantrel {
namespace {

using Names = std::vector<std::string>;
using Field = std::optional<std::string>;

// Words such as "and" or "y" and semicolons do not separate names. Empty parts vanish, so a field
// of only commas gives no names. Trimming covers tabs, the no-break space and the wide ideographic
// space, but not line breaks.
TEST(MeetingOwners, SplitCutsOnlyAtCommas) {
  const std::vector<std::pair<Field, Names>> cases{
      {std::nullopt, {}},
      {"", {}},
      {" , ,\t, ", {}},
      {"  Ana  , You,,", {"Ana", "You"}},
      {"Ana and Luis; Mar\u00EDa y Jos\u00E9", {"Ana and Luis; Mar\u00EDa y Jos\u00E9"}},
      {"\u00A0Ana\u3000,Luis\t", {"Ana", "Luis"}},
      {"Ana\n, Luis", {"Ana\n", "Luis"}},  // line breaks are not trimmed
  };
  for (const auto& [field, names] : cases) EXPECT_EQ(MeetingOwners::split(field), names) << field.value_or("(none)");
}

// The first name leads unless a later one is the user, and the result keeps the spelling of the
// field, as with the accented one here. "You2" leads only because it comes first.
TEST(MeetingOwners, TheUserLeadsWhereverNamed) {
  const std::vector<std::pair<Field, Field>> cases{
      {"Ana, you", "you"},    {"Ana, Luis", "Ana"}, {"Everyone, Y\u00D3U", "Y\u00D3U"}, {" , Luis", "Luis"},
      {" You2, Ana", "You2"}, {",,", std::nullopt}, {std::nullopt, std::nullopt},
  };
  for (const auto& [field, lead] : cases) EXPECT_EQ(MeetingOwners::lead(field), lead) << field.value_or("(none)");
}

// Every exact repeat of the lead is removed, not just the first. The match is by spelling, so with
// "You" leading, a later "you" stays among the others.
TEST(MeetingOwners, OthersAreTheNamesBesideTheLead) {
  const std::vector<std::pair<Field, Names>> cases{
      {"Ana, You, Luis", {"Ana", "Luis"}},
      {"You, Ana, You", {"Ana"}},
      {"You, Ana, you", {"Ana", "you"}},
      {"Ana, Luis, Ana", {"Luis"}},
      {"Ana", {}},
      {std::nullopt, {}},
  };
  for (const auto& [field, others] : cases) EXPECT_EQ(MeetingOwners::others(field), others) << field.value_or("(none)");
}

// Case and accents are ignored, but the whole string has to match. A field with several names or
// outer blanks therefore has to go through split first.
TEST(MeetingOwners, FixedNamesAreFoldedButNotTrimmed) {
  EXPECT_TRUE(MeetingOwners::isYou("YOU"));
  EXPECT_TRUE(MeetingOwners::isYou("Y\u00F3u"));
  EXPECT_FALSE(MeetingOwners::isYou(" You"));
  EXPECT_FALSE(MeetingOwners::isYou("Your"));
  EXPECT_TRUE(MeetingOwners::isEveryone("EVERYONE"));
  EXPECT_FALSE(MeetingOwners::isEveryone("Everyone, You"));
}

TEST(MeetingOwners, ToDosComeInOwnerOrder) {
  using Item = MeetingNotes::Item;
  // Both functions take the owner through a callback, so they work on any element type; the next
  // test passes bare fields.
  const auto owner = [](const Item& item) { return item.owner; };
  const std::vector<Item> todos{
      Item{.text = "1", .owner = std::nullopt}, Item{.text = "2", .owner = "Nora"},
      Item{.text = "3", .owner = "Everyone"},   Item{.text = "4", .owner = "Mateo, You"},
      Item{.text = "5", .owner = "Nora"},       Item{.text = "6", .owner = "Mateo"},
  };
  std::vector<std::string> order;
  for (const auto& item : MeetingOwners::ordered(todos, owner)) order.push_back(item.text);
  // The order is the user, other names by first appearance, everyone, then no owner. To-do 4
  // belongs to the user because "You" leads "Mateo, You", so Mateo first appears at 6, after Nora.
  // Nora's 2 and 5 come together.
  EXPECT_EQ(order, (std::vector<std::string>{"4", "2", "5", "6", "3", "1"}));

  const auto groups = MeetingOwners::grouped(todos, owner);
  std::vector<Field> keys;
  for (const auto& group : groups) keys.push_back(group.owner);
  EXPECT_EQ(keys, (std::vector<Field>{"You", "Nora", "Mateo", "Everyone", std::nullopt}));
  // Group 1 is Nora's and holds to-dos 2 and 5.
  EXPECT_EQ(groups[1].items.size(), 2u);
}

// Rank ignores case, but the group key does not: three spellings of the user make three groups,
// all in front.
TEST(MeetingOwners, GroupsRankByTheirKeyAndKeepFirstAppearance) {
  const auto owner = [](const Field& field) { return field; };
  // "Everyone, You" is keyed by its lead and so ranks first, while plain "everyone" comes after
  // Luis and Ana although it is second here. The empty and the blank field share the last group.
  const std::vector<Field> fields{"", "everyone", "Everyone, You", "Luis", "you", "YOU", "Ana", "  ", "Lu\u0301is"};
  const auto groups = MeetingOwners::grouped(fields, owner);
  // Reduced to key and size, so one comparison checks order, keys and counts.
  std::vector<std::pair<Field, std::size_t>> shape;
  for (const auto& group : groups) shape.emplace_back(group.owner, group.items.size());
  // "You" and "you" stay apart; both rank first, in the order they came.
  // A field of only blanks has no owner. "Luis" written with a combining
  // accent is not "Luis".
  const std::vector<std::pair<Field, std::size_t>> expected{{"You", 1},      {"you", 1},       {"YOU", 1},
                                                            {"Luis", 1},     {"Ana", 1},       {"Lu\u0301is", 1},
                                                            {"everyone", 1}, {std::nullopt, 2}};
  EXPECT_EQ(shape, expected);
  EXPECT_TRUE(MeetingOwners::grouped(std::vector<Field>{}, owner).empty());
  EXPECT_TRUE(MeetingOwners::ordered(std::vector<Field>{}, owner).empty());
}

// The two spellings are the same text in Unicode, one with a ready-made letter and one with a
// combining accent. Keys treat them as equal without ignoring accents, which is why the accented
// name in the test before stays apart from "Luis".
TEST(MeetingOwners, ComposedAndDecomposedKeysAreOneGroup) {
  const auto owner = [](const Field& field) { return field; };
  const std::vector<Field> fields{"Jos\u00E9", "Jose\u0301"};
  const auto groups = MeetingOwners::grouped(fields, owner);
  ASSERT_EQ(groups.size(), 1u);
  // The key keeps the spelling that came first.
  EXPECT_EQ(groups[0].owner, "Jos\u00E9");
  EXPECT_EQ(groups[0].items.size(), 2u);
}

}  // namespace
}  // namespace vantrel
