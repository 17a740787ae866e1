#include <gtest/gtest.h>

#include "VantrelCore/Shell/WhatsNew.hpp"

namespace vantrel {
namespace {

using WhatsNew::Decision;

std::optional<WhatsNew::Card> shown(const Decision& decision) {
  if (const auto* show = std::get_if<Decision::Show>(&decision.value)) return show->card;
  return std::nullopt;
}

Decision decideNow(std::string_view version, std::optional<std::string> lastSeen, bool firstRun = false) {
  return WhatsNew::decide(version, lastSeen, firstRun, WhatsNew::catalog());
}

TEST(WhatsNewTest, FirstRunsDowngradesAndRepeatsShowNothing) {
  struct Case {
    std::string version;
    std::optional<std::string> lastSeen;
    bool firstRun;
    Decision decision;
  };
  const std::vector<Case> cases = {
      {"1.3.5", std::nullopt, true, Decision::Remember{}},
      {"1.3.5", "1.3.5", true, Decision::Nothing{}},
      {"1.3.5", "1.2.0", true, Decision::Remember{}},
      {"1.3.5", "1.3.5", false, Decision::Nothing{}},
      {"1.3.5", "1.4.0", false, Decision::Nothing{}},
      {"1.3.6", "1.3.5", false, Decision::Remember{}},  // nothing in the catalogue between them
      {"", std::nullopt, false, Decision::Nothing{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decideNow(c.version, c.lastSeen, c.firstRun), c.decision) << c.version << " after " << c.lastSeen.value_or("-");
  }
}

TEST(WhatsNewTest, CardsFoldUnseenVersionsNewestFirst) {
  const auto folded = shown(decideNow("1.3.5", "1.3.3"));
  ASSERT_TRUE(folded);
  EXPECT_EQ(folded->version, "1.3.5");
  EXPECT_EQ(folded->title, "New since your last update");
  EXPECT_EQ(folded->label, "1.3.5 \u00b7 new since 1.3.3");
  ASSERT_EQ(folded->items.size(), 2u);
  EXPECT_EQ(folded->items[0].symbol, "mic");
  EXPECT_EQ(folded->items[1].symbol, "checkmark.bubble");
  EXPECT_EQ(folded->moreCount, 0);

  const auto six = shown(decideNow("1.3.1", "1.2.2"));
  ASSERT_TRUE(six);
  ASSERT_EQ(six->items.size(), 4u);
  EXPECT_EQ(six->items[1].symbol, "tray.and.arrow.down");
  EXPECT_EQ(six->items[2].symbol, "puzzlepiece.extension");
  EXPECT_EQ(six->moreCount, 2);

  const auto single = shown(decideNow("1.3.5", "1.3.4"));
  ASSERT_TRUE(single);
  EXPECT_EQ(single->title, "Dictation stays put");
  EXPECT_EQ(single->label, "new in 1.3.5");

  const auto older = shown(decideNow("1.3.4", "1.3.3"));
  ASSERT_TRUE(older);
  EXPECT_EQ(older->title, "Answers close the notch");  // 1.3.5 is never shown to 1.3.4

  const auto everything = shown(decideNow("1.3.5", std::nullopt));
  ASSERT_TRUE(everything);
  EXPECT_EQ(everything->label, "new in 1.3.5");
  EXPECT_EQ(everything->title, "New since your last update");
  EXPECT_EQ(everything->moreCount, 45 - 4);
}

TEST(WhatsNewTest, VersionsCompareNumerically) {
  const std::vector<WhatsNew::Notes> catalog = {
      {"1.0.10", "Ten", {{"a", "ten"}}},
      {"1.0.9", "Nine", {{"b", "nine"}}},
      {"1.0.10", "Ten again", {{"c", "again"}}},
  };
  const auto card = shown(WhatsNew::decide("1.0.10", "1.0.9", false, catalog));
  ASSERT_TRUE(card);
  // Both 1.0.10 entries, in catalogue order (a stable sort); 1.0.9 was seen.
  ASSERT_EQ(card->items.size(), 2u);
  EXPECT_EQ(card->items[0].text, "ten");
  EXPECT_EQ(card->items[1].text, "again");
  EXPECT_EQ(card->label, "1.0.10 \u00b7 new since 1.0.9");
  EXPECT_EQ(WhatsNew::decide("1.0.9", "1.0.10", false, catalog), Decision::Nothing{});
  // Entries without items make no card.
  EXPECT_EQ(WhatsNew::decide("2.0", "1.0", false, {{"2.0", "Empty", {}}}), Decision::Remember{});
}

TEST(WhatsNewTest, CatalogueLinksAndHtml) {
  const auto& catalog = WhatsNew::catalog();
  ASSERT_EQ(catalog.size(), 18u);
  EXPECT_EQ(catalog.front().version, "1.3.5");
  EXPECT_EQ(catalog.back().version, "1.0.18");
  const auto named = WhatsNew::notes("1.0.22", catalog);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->items[1].text, "Name the other person during the call. Notes say \"the other person\", not Them.");
  EXPECT_EQ(WhatsNew::notes("1.0.220", catalog), std::nullopt);
  const auto card = WhatsNew::card(*WhatsNew::notes("1.2.1", catalog));
  EXPECT_EQ(card.label, "new in 1.2.1");
  EXPECT_EQ(card.items.size(), 4u);
  EXPECT_EQ(card.moreCount, 0);
  EXPECT_EQ(WhatsNew::changelogURL("1.3.5").text(), "https://vantrel.app/changelog#v1.3.5");
  EXPECT_EQ(WhatsNew::html({"9.9", "A & B <C>", {{"x", "it's \"fine\" > ok"}, {"y", "two"}}}),
            "<h3>A &amp; B &lt;C&gt;</h3>\n<ul>\n  <li>it's \"fine\" &gt; ok</li>\n  <li>two</li>\n</ul>\n");
}

}  // namespace
}  // namespace vantrel
