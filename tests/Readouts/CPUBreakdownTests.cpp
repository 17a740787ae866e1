/*
 * Checks how seconds per group become the short list of processor use. Seconds turn into percent
 * of the whole machine, a ranker scales and orders them against the headline, and fold cuts the
 * list to a line count, with a leftover line for the rest. The ranker carries state between calls:
 * the order of earlier refreshes and whether the leftover has held apps. Tests therefore use a
 * fresh ranker, or call it in a deliberate sequence and reset it with forget. The last tests cover
 * whole percents and the smaller layouts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Readouts/CPUBreakdown.hpp"

namespace vantrel {
namespace {

using Line = CPUBreakdown::Line;
using Fit = CPUBreakdown::Fit;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// No path is given, so these groups are told apart by kind and name.
ProcessGroup app(const std::string& name) { return {ProcessGroup::Kind::app, name, std::nullopt}; }
Line line(const ProcessGroup& group, double share) { return {Line::Group{group}, share}; }
Line line(const std::string& appName, double share) { return line(app(appName), share); }
Line leftover(double share) { return {Line::Leftover{}, share}; }

ProcessGroupMap<double> sharesOf(const std::vector<std::pair<std::string, double>>& named) {
  ProcessGroupMap<double> out;
  for (const auto& [name, share] : named) out[app(name)] = share;
  return out;
}

// Ids are enough to compare order, and they also work for lines whose share is NaN, which never
// equals itself.
std::vector<std::string> idsOf(const std::vector<Line>& lines) {
  std::vector<std::string> ids;
  for (const auto& l : lines) ids.push_back(l.id());
  return ids;
}

TEST(CPUBreakdownShares, PercentOfTheMac) {
  // 1.5 seconds in a window of 3 on 8 processors are 1.5 / 3 / 8 = 6.25 percent. Groups with zero,
  // negative, undefined or infinite seconds get no entry.
  const ProcessGroupMap<double> seconds = {
      {app("A"), 1.5}, {app("Zero"), 0}, {app("Negative"), -1}, {app("Undefined"), nan}, {app("Endless"), inf}};
  const auto shares = CPUBreakdown::shares(seconds, 3, 8);
  EXPECT_EQ(shares, (ProcessGroupMap<double>{{app("A"), 6.25}}));
  // A window or processor count that is not positive leaves nothing to divide by, so the result is
  // empty.
  for (const auto& [window, processors] : std::vector<std::pair<double, int>>{{0, 8}, {-3, 8}, {nan, 8}, {3, 0}, {3, -2}}) {
    EXPECT_TRUE(CPUBreakdown::shares(seconds, window, processors).empty()) << window << " " << processors;
  }
}

// The leftover is the headline less the lines kept, and takes up one of the allowed lines. It is
// shown from 1 point upwards: 50 less 49.5 leaves 0.5 and no line, 41 less 40 leaves exactly 1 and
// a line.
TEST(CPUBreakdownFold, Fits) {
  struct Case {
    std::string name;
    std::vector<Line> lines;
    double headline;
    int maxLines;
    Fit fit;
  };
  // With 50 as headline and room for two, B gives way and its 5 join the other 5, so the leftover
  // is 10 and is marked as holding apps. With room for one, A and its leftover cannot both fit, so
  // nothing is shown and the mark is still set.
  const std::vector<Case> cases = {
      {"everything fits", {line("A", 40), line("B", 5)}, 50, 3, {{line("A", 40), line("B", 5), leftover(5)}, false}},
      {"lowest placed dropped first", {line("A", 40), line("B", 5)}, 50, 2, {{line("A", 40), leftover(10)}, true}},
      {"not one line beside its leftover", {line("A", 40)}, 50, 1, {{}, true}},
      {"no leftover needed", {line("A", 40), line("B", 9.5)}, 50, 2, {{line("A", 40), line("B", 9.5)}, false}},
      {"a leftover of exactly the threshold", {line("A", 40)}, 41, 2, {{line("A", 40), leftover(1)}, false}},
      {"lines above the headline: no leftover", {line("A", 40), line("B", 20)}, 50, 2,
       {{line("A", 40), line("B", 20)}, false}},
      {"no lines: the leftover at any count", {}, 12.4, 1, {{leftover(12.4)}, false}},
      {"no lines, small headline: nothing", {}, 0.6, 4, {{}, false}},
      {"no room at all", {line("A", 40)}, 40, 0, {{}, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CPUBreakdown::fold(c.lines, c.headline, c.maxLines), c.fit);
  }
}

TEST(CPUBreakdownRank, ScalesToTheHeadlineAndFolds) {
  struct Case {
    std::string name;
    ProcessGroupMap<double> shares;
    double headline;
    // Index 0 holds the fit for one line, hence the k - 1 below.
    std::vector<Fit> fits;  // for one to four lines
  };
  // Shares of 25 and 15 add up to 40 under a headline of 30, so both are multiplied by 0.75 and
  // become 18.75 and 11.25. A share of 0.8 gets no line and does not set the mark on the leftover
  // either; the mark stands for candidates that had to be dropped for lack of room.
  const std::vector<Case> cases = {
      {"shares above the headline are scaled down",
       sharesOf({{"A", 25}, {"B", 15}}),
       30,
       {{{}, true}, {{line("A", 18.75), line("B", 11.25)}, false}, {{line("A", 18.75), line("B", 11.25)}, false},
        {{line("A", 18.75), line("B", 11.25)}, false}}},
      {"small shares have no line",
       sharesOf({{"A", 40}, {"B", 0.8}}),
       50,
       {{{}, true}, {{line("A", 40), leftover(10)}, false}, {{line("A", 40), leftover(10)}, false},
        {{line("A", 40), leftover(10)}, false}}},
      {"more candidates than shown: the leftover holds apps",
       sharesOf({{"A", 30}, {"B", 20}, {"C", 10}, {"D", 5}, {"E", 2}}),
       80,
       {{{}, true},
        {{line("A", 30), leftover(50)}, true},
        {{line("A", 30), line("B", 20), leftover(30)}, true},
        {{line("A", 30), line("B", 20), line("C", 10), leftover(20)}, true}}},
      {"no shares", {}, 12.4, {{{leftover(12.4)}, false}, {{leftover(12.4)}, false}, {{leftover(12.4)}, false},
                              {{leftover(12.4)}, false}}},
      {"no shares, small headline", {}, 0.6, {{{}, false}, {{}, false}, {{}, false}, {{}, false}}},
      {"undefined, infinite and negative shares are left out",
       sharesOf({{"A", nan}, {"B", inf}, {"C", -5}, {"D", 10}}),
       50,
       {{{}, true}, {{line("D", 10), leftover(40)}, false}, {{line("D", 10), leftover(40)}, false},
        {{line("D", 10), leftover(40)}, false}}},
      {"undefined headline counts 0", sharesOf({{"A", 10}}), nan, {{{}, false}, {{}, false}, {{}, false}, {{}, false}}},
      {"infinite headline counts 100",
       sharesOf({{"A", 10}}),
       inf,
       {{{}, true}, {{line("A", 10), leftover(90)}, false}, {{line("A", 10), leftover(90)}, false},
        {{line("A", 10), leftover(90)}, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPUBreakdownRanker ranker;
    const CPUBreakdown breakdown = ranker.rank(c.shares, c.headline);
    for (int k = 1; k <= 4; ++k) {
      SCOPED_TRACE(k);
      const CPUBreakdown fitted = breakdown.fitted(k);
      EXPECT_EQ(fitted.lines(), c.fits[static_cast<std::size_t>(k - 1)].lines);
      EXPECT_EQ(fitted.leftoverHoldsApps(), c.fits[static_cast<std::size_t>(k - 1)].leftoverHoldsApps);
    }
    // The ranked result shows its largest layout, which has four lines.
    EXPECT_EQ(breakdown, breakdown.fitted(4));
  }
}

// The headline is held between 0 and 100, and an undefined one becomes 0. A small headline such as
// 0.6 gives a breakdown without lines.
TEST(CPUBreakdownRank, HeadlineIsClamped) {
  CPUBreakdownRanker ranker;
  EXPECT_EQ(ranker.rank({}, 130).headline, 100);
  EXPECT_EQ(ranker.rank({}, -4).headline, 0);
  EXPECT_EQ(ranker.rank({}, -inf).headline, 0);
  EXPECT_EQ(ranker.rank({}, nan).headline, 0);
  EXPECT_TRUE(ranker.rank({}, 0.6).isEmpty());
}

// Two apps with nearly equal use keep their places; a lead of one point or
// more takes the place.
TEST(CPUBreakdownRank, OrderHoldsAcrossRefreshes) {
  // One ranker serves all refreshes, since each expected order depends on the one before it.
  CPUBreakdownRanker ranker;
  struct Refresh {
    std::vector<std::pair<std::string, double>> shares;
    std::vector<std::string> order;
  };
  // B passes A at 31.0 against 30, a lead of exactly 1, but not at 30.99. Once ahead it stays
  // there when A closes to 30.5. The shares of each refresh add up to less than the headline of
  // 100, so scaling does not change the leads.
  const std::vector<Refresh> refreshes = {
      {{{"A", 30}, {"B", 20}}, {"app:A", "app:B"}},
      {{{"A", 30}, {"B", 30.8}}, {"app:A", "app:B"}},
      {{{"A", 30}, {"B", 30.99}}, {"app:A", "app:B"}},
      {{{"A", 30}, {"B", 31.0}}, {"app:B", "app:A"}},
      {{{"A", 30.5}, {"B", 31.0}}, {"app:B", "app:A"}},
      {{{"A", 20}, {"B", 40}, {"C", 20}}, {"app:B", "app:A", "app:C"}},
      {{{"A", 20}, {"B", 40}, {"C", 20.9}}, {"app:B", "app:A", "app:C"}},
      {{{"A", 20}, {"B", 20}, {"C", 21}}, {"app:C", "app:B", "app:A"}},
  };
  for (std::size_t i = 0; i < refreshes.size(); ++i) {
    SCOPED_TRACE(i);
    const auto breakdown = ranker.rank(sharesOf(refreshes[i].shares), 100);
    auto ids = idsOf(breakdown.lines());
    // The leftover has no place in the remembered order under test, so it is taken out before the
    // comparison.
    ids.erase(std::remove(ids.begin(), ids.end(), "leftover"), ids.end());
    EXPECT_EQ(ids, refreshes[i].order);
  }
  // After a reset nothing of the earlier refreshes may remain, so the ranker must equal a new one.
  ranker.forget();
  EXPECT_EQ(ranker, CPUBreakdownRanker());
}

// Hidden candidates keep their places too, so one that comes back within a
// point of a shown line does not push it out.
TEST(CPUBreakdownRank, HiddenCandidatesKeepTheirOrder) {
  CPUBreakdownRanker ranker;
  // D and E are both hidden here behind A, B, C and the leftover. In the next refresh E leads D by
  // 0.5, which is not enough. Had the ranker remembered just the shown lines, both would count as
  // new and E would come first.
  ranker.rank(sharesOf({{"A", 40}, {"B", 30}, {"C", 20}, {"D", 10}, {"E", 5}}), 100);
  const auto breakdown = ranker.rank(sharesOf({{"A", 40}, {"B", 30}, {"D", 10}, {"E", 10.5}}), 100);
  EXPECT_EQ(idsOf(breakdown.lines()), (std::vector<std::string>{"app:A", "app:B", "app:D", "leftover"}));
  EXPECT_TRUE(breakdown.leftoverHoldsApps());
}

// The name of the leftover must not flip back and forth as apps come and go. After one crowded
// refresh it stays "Everything else", even when the next one has a single app and nothing was
// dropped.
TEST(CPUBreakdownRank, EverythingElseHoldsUntilForget) {
  CPUBreakdownRanker ranker;
  const auto crowded = ranker.rank(sharesOf({{"A", 30}, {"B", 20}, {"C", 10}, {"D", 5}, {"E", 2}}), 80);
  EXPECT_EQ(crowded.name(crowded.lines().back()), "Everything else");

  const auto quiet = ranker.rank(sharesOf({{"A", 30}}), 40);
  ASSERT_EQ(quiet.lines(), (std::vector<Line>{line("A", 30), leftover(10)}));
  EXPECT_EQ(quiet.leftoverName(), "Everything else");
  EXPECT_EQ(quiet.name(quiet.lines().front()), "A");

  ranker.forget();
  const auto fresh = ranker.rank(sharesOf({{"A", 30}}), 40);
  EXPECT_EQ(fresh.leftoverName(), "macOS & background");
  EXPECT_EQ(fresh.name(fresh.lines().back()), "macOS & background");
}

TEST(CPUBreakdownRank, LeftoverNamesAreLocalised) {
  Localized::setTable("es", {{"macOS & background", "macOS y segundo plano"}, {"Everything else", "Todo lo demás"}});
  CPUBreakdownRanker ranker;
  // The quiet ranking has to come first: after the crowded one the same ranker would give its
  // leftover the other name.
  const auto quiet = ranker.rank(sharesOf({{"A", 30}}), 40);
  const auto crowded = ranker.rank(sharesOf({{"A", 30}, {"B", 20}, {"C", 10}, {"D", 5}}), 80);
  // The names are copied out while the table is installed, and compared after it has been cleared.
  const std::string quietName = quiet.name(quiet.lines().back());
  const std::string crowdedName = crowded.name(crowded.lines().back());
  Localized::clearTable();
  EXPECT_EQ(quietName, "macOS y segundo plano");
  EXPECT_EQ(crowdedName, "Todo lo demás");
}

// The order must depend on the lines and the previous places alone, so each case is tried with its
// lines in every possible input order.
TEST(CPUBreakdownStableOrder, TiesAndInputOrder) {
  struct Case {
    std::string name;
    std::vector<Line> lines;
    std::vector<std::string> previous;
    std::vector<std::string> order;
  };
  const ProcessGroup programFoo{ProcessGroup::Kind::program, "Foo", std::nullopt};
  // Among lines without an earlier place, the larger share comes first, then the name, then the
  // id. Two spellings of the same accented letter count as equal, so the next letter decides; by
  // raw bytes the other line would win. Lines with an earlier place go before new ones within a
  // point: C has 10.9 against 10 for A and still comes last.
  const std::vector<Case> cases = {
      {"names lower-cased", {line("Banana", 10), line("apple", 10)}, {}, {"app:apple", "app:Banana"}},
      {"equal names: the ids", {line(programFoo, 10), line("Foo", 10)}, {}, {"app:Foo", "program:Foo"}},
      {"composed names compare alike", {line("e\xcc\x81" "b", 10), line("\xc3\xa9" "a", 10)}, {},
       {"app:\xc3\xa9" "a", "app:e\xcc\x81" "b"}},
      {"larger share first among the new", {line("A", 10), line("B", 10.5)}, {}, {"app:B", "app:A"}},
      {"earlier place first within a point", {line("A", 10), line("B", 10.5), line("C", 10.9)}, {"app:A", "app:B"},
       {"app:A", "app:B", "app:C"}},
      {"a leftover line takes the empty name", {line("A", 5), leftover(5)}, {}, {"leftover", "app:A"}},
      {"undefined shares come last", {line("A", nan), line("B", 1), line("C", nan)}, {}, {"app:B", "app:A", "app:C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Line> lines = c.lines;
    // next_permutation visits every order only if it starts from the sorted one, under the same
    // comparison. Ids serve for this because NaN shares have no usable order.
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.id() < b.id(); });
    do {
      EXPECT_EQ(idsOf(CPUBreakdownRanker::stableOrder(lines, c.previous)), c.order);
    } while (std::next_permutation(lines.begin(), lines.end(),
                                   [](const Line& a, const Line& b) { return a.id() < b.id(); }));
  }
}

TEST(CPUBreakdownPercents, DisplayedPercent) {
  // Halves round up, so 0.5 shows as 1 and 37.5 as 38. Results stay within 0 to 100, and an
  // undefined value shows as 0.
  const std::vector<std::pair<double, int>> cases = {
      {99.5, 100}, {100.7, 100}, {-3, 0}, {nan, 0}, {37.5, 38}, {37.49, 37}, {0.5, 1}, {inf, 100}, {-inf, 0}};
  for (const auto& [value, shown] : cases) EXPECT_EQ(CPUBreakdown::displayedPercent(value), shown) << value;
}

TEST(CPUBreakdownPercents, LinesNeverAddUpAboveTheHeadline) {
  struct Case {
    double headline;
    std::vector<Line> lines;
    std::vector<int> shown;
  };
  // Rounding each line by itself could exceed the headline: 20.5 and 10.5 would show 21 and 11
  // under a headline of 31. The later line gives way and shows 10. In the same manner 1.5 and 1.5
  // under 3 become 2 and 1.
  const std::vector<Case> cases = {
      {37.6, {line("A", 20.7), line("B", 10.6), line("C", 5.4)}, {21, 11, 5}},
      {31, {line("A", 20.5), line("B", 10.5)}, {21, 10}},
      {30, {line("A", 18.75), line("B", 11.25)}, {19, 11}},
      {3, {line("A", 1.5), line("B", 1.5)}, {2, 1}},
      {12.4, {leftover(12.4)}, {12}},
      {10, {line("A", 9.6), leftover(0.4)}, {10, 0}},
      {20, {line("A", -4), line("B", 15.5)}, {0, 16}},
      {0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headline);
    // Built directly with a single layout, so neither ranking nor scaling touches the shares.
    EXPECT_EQ(CPUBreakdown(c.headline, {{c.lines, false}}).displayedPercents(), c.shown);
  }
}

// Whatever the shares, a ranked breakdown's whole percents add up to at most
// the whole headline, at every line count.
TEST(CPUBreakdownPercents, RankedLinesStayWithinTheHeadline) {
  // A fixed start value makes each run draw the same numbers, so a failure can be repeated from
  // the refresh and line count in its message. The multiplication is meant to wrap around, which
  // is well defined for unsigned integers.
  std::uint64_t state = 0x9e3779b97f4a7c15ULL;
  const auto next = [&state](double scale) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift leaves 53 bits, which a double holds exactly; dividing by 2 to the power of 53
    // brings them below 1 before scaling.
    return static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53) * scale;
  };
  CPUBreakdownRanker ranker;
  for (int refresh = 0; refresh < 400; ++refresh) {
    ProcessGroupMap<double> shares;
    // Between 0 and 11 groups, so empty and crowded refreshes both occur.
    const int groups = static_cast<int>(next(12));
    for (int g = 0; g < groups; ++g) {
      // Halves are the hard case for rounding.
      const double share = refresh % 3 == 0 ? std::round(next(60)) + 0.5 : next(60);
      shares[app(std::string("G").append(std::to_string(g)))] = share;
    }
    // Draws go up to 110 to reach the clamp as well. The limit below therefore uses the headline
    // kept in the breakdown, not this raw one.
    const double headline = refresh % 4 == 0 ? std::round(next(100)) + 0.5 : next(110);
    const CPUBreakdown breakdown = ranker.rank(shares, headline);
    for (int k = 1; k <= 4; ++k) {
      const auto shown = breakdown.fitted(k).displayedPercents();
      const int sum = std::accumulate(shown.begin(), shown.end(), 0);
      ASSERT_LE(sum, CPUBreakdown::displayedPercent(breakdown.headline)) << "refresh " << refresh << " k " << k;
      for (int value : shown) ASSERT_GE(value, 0);
    }
  }
}

TEST(CPUBreakdownFitted, KeepsTheSmallerLayouts) {
  CPUBreakdownRanker ranker;
  const auto breakdown = ranker.rank(sharesOf({{"A", 30}, {"B", 20}, {"C", 10}}), 80);
  // More lines than the largest layout has change nothing.
  EXPECT_EQ(breakdown.fitted(9), breakdown);
  EXPECT_EQ(breakdown.fitted(4), breakdown);
  EXPECT_EQ(breakdown.lines(), (std::vector<Line>{line("A", 30), line("B", 20), line("C", 10), leftover(20)}));
  const auto two = breakdown.fitted(2);
  EXPECT_EQ(two.lines(), (std::vector<Line>{line("A", 30), leftover(50)}));
  EXPECT_TRUE(two.leftoverHoldsApps());
  // A breakdown that was already cut down can be cut further, with the same result as cutting the
  // full one.
  EXPECT_EQ(two.fitted(1).lines(), breakdown.fitted(1).lines());
  EXPECT_EQ(two.headline, 80);
  // A count of zero or less gives no lines and clears the mark, yet the headline is kept.
  for (int none : {0, -1}) {
    const auto empty = breakdown.fitted(none);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.leftoverHoldsApps());
    EXPECT_EQ(empty.headline, 80);
    EXPECT_TRUE(empty.displayedPercents().empty());
  }
}

}  // namespace
}  // namespace vantrel
