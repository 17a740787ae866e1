/*
 * Covers how a wait is presented: the stage reached after some seconds, the wording for work still
 * going on, and the bars of a sound wave. Stages and wording are computed from their arguments,
 * apart from the shared translation table. WaveEnvelope carries its levels and peaks from one
 * ingest or idle call to the next, so its results depend on all the input so far.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "VantrelCore/Island/WaitPace.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel::wait_pace_tests {
namespace {

using Stage = WaitPace::Stage;
using Levels = std::vector<double>;

TEST(WaitPace, Stages) {
  const WaitPace pace = WaitPace::standard();
  struct Case {
    double after;
    Stage stage;
  };
  // Each boundary belongs to the stage it opens: 1, 5 and 20 already count. NaN reaches no
  // boundary and stays quiet.
  const Case cases[] = {
      {-5, Stage::quiet},
      {0, Stage::quiet},
      {0.99, Stage::quiet},
      {1, Stage::alive},
      {4.99, Stage::alive},
      {5, Stage::explained},
      {19.9, Stage::explained},
      {20, Stage::stuck},
      {1e9, Stage::stuck},
      {std::numeric_limits<double>::infinity(), Stage::stuck},
      {std::numeric_limits<double>::quiet_NaN(), Stage::quiet},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pace.stage(c.after), c.stage) << c.after;
  }
  EXPECT_EQ(pace.boundaries(), (std::array<double, 3>{1, 5, 20}));
  EXPECT_EQ((WaitPace{0.5, 2, 3}.stage(2.5)), Stage::explained);
  EXPECT_LT(Stage::alive, Stage::stuck);
  EXPECT_EQ(WaitPace::stageFromRawValue(2), Stage::explained);
  EXPECT_EQ(WaitPace::stageFromRawValue(4), std::nullopt);
  EXPECT_EQ(WaitPace::stageFromRawValue(-1), std::nullopt);
}

TEST(WaitPace, Still) {
  // The wording depends on a process-wide table that another test may have filled. With none set,
  // the English key itself is the text.
  Localized::clearTable();
  EXPECT_EQ(WaitPace::still(""), "");
  EXPECT_EQ(WaitPace::still("Converting"), "Still converting");
  EXPECT_EQ(WaitPace::still("Writing notes"), "Still writing notes");
  EXPECT_EQ(WaitPace::still("PDF to Word"), "Still pDF to Word");  // only the first character
  EXPECT_EQ(WaitPace::still("\u00C9crire"), "Still \u00E9crire");
  EXPECT_EQ(WaitPace::still("E\u0301crire"), "Still e\u0301crire");  // a character of two scalars
  Localized::setTable("es", {{"Still %@", "Todav\u00EDa: %@"}});
  EXPECT_EQ(WaitPace::still("Converting"), "Todav\u00EDa: converting");
  Localized::clearTable();
}

TEST(WaveEnvelope, FirstIngest) {
  WaveEnvelope wave;
  const auto levels = wave.ingest(Levels{1, 0, 0, 0, 0});
  // A band is measured against its own recent peak, so the first loud value is full scale whatever
  // its size, and the level moves 65 % of the way there. Silent bands stay at 0.12, and their
  // peaks at the floor of 0.005.
  EXPECT_EQ(wave.peaks[0], 1);
  EXPECT_NEAR(levels[0], 0.692, 1e-12);  // 0.12 × 0.35 + 1 × 0.65
  for (std::size_t band = 1; band < WaveEnvelope::bandCount; ++band) {
    EXPECT_DOUBLE_EQ(levels[band], 0.12) << band;
    EXPECT_DOUBLE_EQ(wave.peaks[band], 0.005) << band;
  }
}

TEST(WaveEnvelope, OddInputs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  WaveEnvelope odd;
  // Undefined, infinite and negative values count as 0. A NaN let in would not go away, because
  // each new level is partly made from the old one.
  odd.ingest(Levels{nan, infinity, -infinity, -1, 0.5, 9, 9});  // extra values ignored
  WaveEnvelope plain;
  plain.ingest(Levels{0, 0, 0, 0, 0.5});
  EXPECT_EQ(odd, plain);

  WaveEnvelope fewer;
  fewer.ingest(Levels{0.3});
  WaveEnvelope padded;
  padded.ingest(Levels{0.3, 0, 0, 0, 0});
  EXPECT_EQ(fewer, padded);
  for (const double level : fewer.levels) {
    EXPECT_GE(level, WaveEnvelope::minimumLevel);
    EXPECT_LE(level, 1.0);
  }
}

TEST(WaveEnvelope, QuickRiseSlowFallAndDecayingPeaks) {
  WaveEnvelope wave;
  // Three rounds leave 0.88 × 0.35³ ≈ 0.038 of the distance to 1, so about 0.962; two would give
  // only 0.892.
  for (int i = 0; i < 3; ++i) wave.ingest(Levels{0.8, 0.8, 0.8, 0.8, 0.8});
  const double loud = wave.levels[0];
  EXPECT_GT(loud, 0.95);
  // Falling to silence: each ingest keeps 82 % of the distance to 0.12.
  const auto fallen = wave.ingest(Levels{});
  EXPECT_NEAR(fallen[0] - 0.12, (loud - 0.12) * 0.82, 1e-12);
  // The peak decays 3 % per ingest from where the loud passage left it.
  EXPECT_NEAR(wave.peaks[0], 0.8 * 0.97, 1e-12);
  // A quieter passage right after a loud one is flattened by the peak; on
  // its own it fills the bar.
  WaveEnvelope flattened = wave;
  WaveEnvelope fresh;
  // Ten rounds bring the old peak from 0.776 down to about 0.57, still almost three times the
  // input of 0.2. The fresh envelope has 0.2 as its peak.
  for (int i = 0; i < 10; ++i) {
    flattened.ingest(Levels{0.2});
    fresh.ingest(Levels{0.2});
  }
  EXPECT_LT(flattened.levels[0], 0.5);
  EXPECT_GT(fresh.levels[0], 0.99);
}

TEST(WaveEnvelope, SettlesAfterIdle) {
  WaveEnvelope wave;
  EXPECT_TRUE(wave.isSettled());
  wave.ingest(Levels{1, 1, 1, 1, 1});
  EXPECT_FALSE(wave.isSettled());
  int calls = 0;
  // The limit on calls turns an envelope that does not settle into a failed test instead of an
  // endless loop.
  while (!wave.isSettled() && calls < 1000) {
    wave.idle();
    ++calls;
  }
  EXPECT_TRUE(wave.isSettled());
  EXPECT_GT(calls, 10);
  EXPECT_LT(calls, 100);
  for (const double level : wave.levels) EXPECT_GE(level, WaveEnvelope::minimumLevel);
  // The peaks keep decaying toward their floor.
  for (int i = 0; i < 500; ++i) wave.idle();
  EXPECT_EQ(wave.peaks[0], WaveEnvelope::peakFloor);
}

}  // namespace
}  // namespace vantrel::wait_pace_tests
