/*
 * Checks the rules that decide when a widget reloads, which timeline entry it shows and which
 * folder an app group leads to. Times are plain numbers passed in, so nothing here depends on the
 * clock.
 */
#include <gtest/gtest.h>

#include "VantrelWidgets/Kit/WidgetRuntime.hpp"

namespace vantrel::Kit {
namespace {

// The timeline picks by date; the label only tells the test which entry came back.
struct Entry {
  Date date = 0;
  std::string label;
};

TEST(KitWidgetRuntimeTest, ReloadPolicies) {
  struct Case {
    ReloadPolicy policy;
    Date now;
    bool due;
  };
  // The moment itself counts as due: 1000 reloads at 1000 but not at 999.5.
  const std::vector<Case> cases = {
      {ReloadNever{}, 0, false},        {ReloadNever{}, 1e12, false},     {ReloadAfter{1000}, 999.5, false},
      {ReloadAfter{1000}, 1000, true},  {ReloadAfter{1000}, 5000, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Reload::isDue(c.policy, c.now), c.due) << c.now;
}

TEST(KitWidgetRuntimeTest, TimelineShowsTheLatestEntryDueAtAMoment) {
  // A provider's entries: now, then midnight, given out of order on purpose.
  const Timeline<Entry> timeline{{{86400, "midnight"}, {86399, "now"}}, ReloadAfter{86400}};
  struct Case {
    Date at;
    std::string shown;
  };
  // An entry holds from its own date until the next one's, so 86399.5 still shows the one from
  // 86399. The order given matters only before the earliest date.
  const std::vector<Case> cases = {
      {0, "midnight"},  // before every entry: the first one given
      {86399, "now"},
      {86399.5, "now"},
      {86400, "midnight"},
      {90000, "midnight"},
  };
  for (const Case& c : cases) {
    const Entry* entry = timeline.entryAt(c.at);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->label, c.shown) << c.at;
  }
  // With no entries there is nothing to fall back on, so callers must be ready for null.
  EXPECT_EQ(Timeline<Entry>{}.entryAt(0), nullptr);
}

TEST(KitWidgetRuntimeTest, ConfigurationsAndAppGroups) {
  const WidgetConfiguration configuration{"com.vantrel.next-call", "Next call", "",
                                          {WidgetFamily::systemSmall, WidgetFamily::systemMedium}};
  EXPECT_TRUE(configuration.supports(WidgetFamily::systemMedium));
  EXPECT_FALSE(configuration.supports(WidgetFamily::systemLarge));

  // The resolver answers only for the exact group it was made with.
  const AppGroupResolver resolver = AppGroup::fixed("group.com.vantrel", "/tmp/group");
  EXPECT_EQ(resolver("group.com.vantrel"), std::filesystem::path("/tmp/group"));
  EXPECT_EQ(resolver("group.com.other"), std::nullopt);
  EXPECT_EQ(resolver(""), std::nullopt);
  EXPECT_EQ(AppGroup::fixed("", "/tmp/group")(""), std::nullopt);  // no key, no folder
  EXPECT_EQ(AppGroup::none()("group.com.vantrel"), std::nullopt);
}

}  // namespace
}  // namespace vantrel::Kit
