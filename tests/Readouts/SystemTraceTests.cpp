/*
 * Checks the path of load readings from sampling to display. SystemSampling sets how often to
 * sample, SystemTraceRecorder gathers readings into time-weighted columns, and SystemTrace keeps
 * the newest twenty columns and turns them into heights and a spoken sentence. The recorder
 * carries unfinished time from call to call, so the order and spacing of record calls decide its
 * result. GPULoad reduces several readings to one and is tested on its own.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Readouts/GPULoad.hpp"
#include "VantrelCore/Readouts/SystemTrace.hpp"

namespace vantrel {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

TEST(SystemSampling, Cadence) {
  struct Case {
    bool panelVisible;
    bool widgetEnabled;
    std::optional<double> interval;
    bool sweeps;
  };
  // The widget setting gates everything: a visible panel without it gets no interval. With it, the
  // panel samples every 3 s and sweeps processes, while the widget alone takes 6 s and no sweep.
  const std::vector<Case> cases = {
      {true, true, 3, true}, {false, true, 6, false}, {true, false, std::nullopt, false},
      {false, false, std::nullopt, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.panelVisible) + std::to_string(c.widgetEnabled));
    EXPECT_EQ(SystemSampling::interval(c.panelVisible, c.widgetEnabled), c.interval);
    EXPECT_EQ(SystemSampling::sweepsProcesses(c.panelVisible, c.widgetEnabled), c.sweeps);
  }
}

TEST(SystemTrace, ClampsAndKeepsTheNewestTwenty) {
  SystemTrace trace;
  // Infinities clamp to the ends of 0 to 100. NaN compares false with both limits, so it needs a
  // rule of its own and becomes 0.
  for (double value : {150.0, nan, -3.0, 100.0, 42.5, inf, -inf}) trace.append(value);
  EXPECT_EQ(trace.samples(), (std::vector<double>{100, 0, 0, 100, 42.5, 100, 0}));

  std::vector<double> many;
  // Of 1 to 25 the oldest five are dropped, leaving 6 to 25.
  for (int i = 1; i <= 25; ++i) many.push_back(i);
  const SystemTrace built(many);
  ASSERT_EQ(built.samples().size(), 20u);
  EXPECT_EQ(built.samples().front(), 6);
  EXPECT_EQ(built.samples().back(), 25);

  SystemTrace full(std::vector<double>(20, 1));
  full.append(2);
  ASSERT_EQ(full.samples().size(), 20u);
  EXPECT_EQ(full.samples().back(), 2);
  EXPECT_EQ(full.samples().front(), 1);
  EXPECT_EQ(SystemTrace({-1, 200, nan}).samples(), (std::vector<double>{0, 100, 0}));
}

TEST(SystemTrace, Readouts) {
  const SystemTrace empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.latest(), std::nullopt);
  EXPECT_EQ(empty.peak(), std::nullopt);
  EXPECT_FALSE(empty.isReadable());

  // Two samples already have a latest value and a peak, but a readable trace needs three.
  const SystemTrace two({87.2, 41.6});
  EXPECT_EQ(two.latest(), 41.6);
  EXPECT_EQ(two.peak(), 87.2);
  EXPECT_FALSE(two.isReadable());
  EXPECT_EQ(two.readable(), std::nullopt);

  const SystemTrace three({20, 87.2, 41.6});
  EXPECT_TRUE(three.isReadable());
  EXPECT_EQ(three.readable(), three);
  const std::vector<double> heights = three.heights();
  // Heights are fractions of the fixed 100 scale, not of the trace's own peak: 87.2 becomes 0.872.
  const std::vector<double> expected = {0.2, 0.872, 0.416};
  ASSERT_EQ(heights.size(), expected.size());
  for (std::size_t i = 0; i < heights.size(); ++i) EXPECT_DOUBLE_EQ(heights[i], expected[i]);
}

TEST(SystemTrace, Spoken) {
  struct Case {
    std::vector<double> samples;
    std::string sentence;
  };
  // Twenty columns of 6 s make the 2 minutes, and the phrase stays the same when fewer samples
  // exist. Values are rounded to whole percents, so 37.5 is spoken as 38%.
  const std::vector<Case> cases = {
      {{87.2, 41.6}, "Processor over the last 2 minutes, now 42%, peak 87%"},
      {{10, 37.5}, "Processor over the last 2 minutes, now 38%, peak 38%"},
      {{0.4}, "Processor over the last 2 minutes, now 0%, peak 0%"},
      {{}, "Processor over the last 2 minutes, no history yet"},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemTrace(c.samples).spoken("Processor"), c.sentence);
}

TEST(SystemTraceRecorder, ColumnsOfSixSeconds) {
  SystemTraceRecorder recorder;
  recorder.record(50, 3);
  EXPECT_TRUE(recorder.trace().isEmpty());
  EXPECT_EQ(recorder.pendingSeconds(), 3);
  // The second 3 s complete the 6 s column: (50 * 3 + 70 * 3) / 6 = 60, and both pending sums
  // return to zero.
  recorder.record(70, 3);
  EXPECT_EQ(recorder.trace().samples(), (std::vector<double>{60}));
  EXPECT_EQ(recorder.pendingSeconds(), 0);
  EXPECT_EQ(recorder.pendingWeighted(), 0);

  // Time-weighted; the time past a full column is not carried over.
  recorder.record(10, 2);
  recorder.record(40, 6);
  // 8 s still make one column, averaged over all 8: 260 / 8 = 32.5.
  EXPECT_EQ(recorder.trace().samples(), (std::vector<double>{60, (10.0 * 2 + 40.0 * 6) / 8}));
  EXPECT_EQ(recorder.pendingSeconds(), 0);

  // A zero spacing changes nothing; values are clamped.
  const SystemTraceRecorder before = recorder;
  recorder.record(90, 0);
  EXPECT_EQ(recorder, before);
  recorder.record(250, 3);
  recorder.record(nan, 3);
  // 250 counts as 100 and NaN as 0, so two equal spans average to 50.
  EXPECT_EQ(recorder.trace().latest(), 50);
}

TEST(SystemTraceRecorder, GapsStartAfresh) {
  // A spacing that is too long, absent, negative or not finite breaks the history.
  for (const std::optional<double> gap : std::vector<std::optional<double>>{13, std::nullopt, -1, nan, inf}) {
    SCOPED_TRACE(gap ? std::to_string(*gap) : "none");
    SystemTraceRecorder recorder;
    recorder.record(50, 6);
    // Leaves 4 s pending, so the comparison below also shows that unfinished time is discarded,
    // along with the trace and the new reading of 80 itself.
    recorder.record(50, 4);
    ASSERT_FALSE(recorder.trace().isEmpty());
    recorder.record(80, gap);
    EXPECT_EQ(recorder, SystemTraceRecorder());
  }
  SystemTraceRecorder recorder;
  recorder.record(50, 6);
  // 12 s is still accepted, and it adds one column rather than two.
  recorder.record(70, 12);
  EXPECT_EQ(recorder.trace().samples(), (std::vector<double>{50, 70}));
  recorder.record(10, 1);
  recorder.forget();
  EXPECT_EQ(recorder, SystemTraceRecorder());
}

TEST(GPULoad, Busiest) {
  struct Case {
    std::vector<double> readings;
    std::optional<double> busiest;
  };
  // Non-finite readings are left out here, unlike in SystemTrace, where infinity becomes 100. The
  // others are clamped to 0 to 100, and with no finite reading there is no result.
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{nan, inf, -inf}, std::nullopt},
      {{35, 120, -5}, 100},
      {{-5}, 0},
      {{nan, 12.5, 7}, 12.5},
  };
  for (const auto& c : cases) EXPECT_EQ(GPULoad::busiest(c.readings), c.busiest);
}

}  // namespace
}  // namespace vantrel
