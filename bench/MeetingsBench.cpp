// A three-hour call: 5,000 transcript lines per side. Echo removal, voices and
// labels and the shown timeline must stay near linear in the transcript.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "VantrelCore/Meetings/MeetingEcho.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Meetings/MeetingTimeline.hpp"

namespace {

using namespace vantrel;

// Times echo removal, voices with labels, and the shown timeline on one synthetic call. The call
// is generated before each timed loop starts, so the loops measure only the work on a finished
// record. Each benchmark runs at three sizes and passes its size to the library, which fits a
// growth curve over them.
constexpr double kCallSeconds = 3 * 3600;

// `perSide` lines for each side over three hours; the other side has four
// voices and a few of the user's lines echo it.
MeetingRecord threeHourCall(int perSide) {
  // Built on the first call and reused by later ones: 20 stems with 5 endings each and 12 small
  // words make 112 entries.
  static const std::vector<std::string> vocabulary = [] {
    std::vector<std::string> words;
    const char* stems[] = {"plan", "ship", "budget", "design", "review", "launch", "team", "client", "report", "data",
                           "Señal", "reunión", "Q3", "roadmap", "metric", "deadline", "risk", "owner", "scope", "demo"};
    for (const char* stem : stems)
      for (const char* ending : {"", "s", "ed", "ing", "er"}) words.push_back(std::string(stem) + ending);
    for (const char* small : {"the", "a", "we", "you", "it", "and", "so", "to", "of", "in", "is", "that"})
      words.push_back(small);
    return words;
  }();
  // The fixed seed repeats the same call on every run of one build, so timings compare like with
  // like. Adding or moving a draw shifts the ones after it and changes the data.
  std::mt19937 random(7);
  // Draws from 0 to n - 1 inclusive, so n must be at least 1: the unsigned n - 1 would wrap at 0.
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const auto sentence = [&] {
    std::string text;
    // Gives 3 to 16 words; about a quarter of the sentences end as questions.
    const std::size_t count = 3 + pick(14);
    for (std::size_t i = 0; i < count; ++i) text += (i ? " " : "") + vocabulary[pick(vocabulary.size())];
    return text + (pick(4) == 0 ? "?" : ".");
  };

  MeetingRecord::Fields fields{.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = 1767323045};
  fields.event = MeetingEvent{"Planning", 1767323045, {"Ana", "Bo", "Cy", "Dee"}};
  // The call length is fixed, so more lines make it denser, not longer. At 5,000 per side a step
  // is 2.16 s: their line takes the first 0.97 s, and an ordinary reply runs from 1.08 s to 2.05
  // s.
  const double step = kCallSeconds / perSide;
  for (int i = 0; i < perSide; ++i) {
    const double at = i * step;
    MeetingSegment theirs(MeetingSpeaker::them, at, at + step * 0.45, sentence(), static_cast<int>(1 + pick(4)));
    // Copied rather than moved, because the echo branch below still reads the text of this line.
    fields.segments.push_back(theirs);
    if (pick(10) == 0) {
      // Taken about one time in ten. It starts 0.3 s into their line and ends with it, so the two
      // overlap as long as 0.45 of a step is longer than 0.3 s.
      fields.segments.emplace_back(MeetingSpeaker::me, at + 0.3, at + step * 0.45, theirs.text);  // an echo
    } else {
      fields.segments.emplace_back(MeetingSpeaker::me, at + step * 0.5, at + step * 0.95, sentence());
    }
  }
  // Integer division: 5,000 lines give 100 marks and 100 jots, 1,250 give 25. Their times are
  // whole seconds in no order and may repeat.
  for (int i = 0; i < perSide / 50; ++i) {
    fields.marks.push_back(pick(static_cast<std::size_t>(kCallSeconds)));
    fields.jots.push_back({static_cast<double>(pick(static_cast<std::size_t>(kCallSeconds))), "note"});
  }
  fields.listenings = {{MeetingSpeaker::them, 0, "en-US"}, {MeetingSpeaker::them, 3600, "es-ES"},
                       {MeetingSpeaker::them, 7200, "en-US"}};
  // Voices 1 and 3 get names while 2 and 4 get none, so the record mixes both cases.
  fields.names = {MeetingVoiceName(1, "Ana", false, false), MeetingVoiceName(3, "Cy", false, false)};
  return MeetingRecord(std::move(fields));
}

void BM_EchoRemoval(benchmark::State& state) {
  const MeetingRecord record = threeHourCall(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(MeetingEcho::removingEchoes(record.segments()));
  // N counts lines per side, half the segments generated; that constant factor leaves the shape of
  // the fit unchanged.
  state.SetComplexityN(state.range(0));
}
// With no curve named, the library picks the one that fits best.
BENCHMARK(BM_EchoRemoval)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_VoicesAndLabels(benchmark::State& state) {
  const MeetingRecord record = threeHourCall(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(record.voices());
    // The spoken segments are fetched inside the loop, so their cost is part of the result.
    benchmark::DoNotOptimize(record.labels(record.spokenSegments()));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_VoicesAndLabels)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ShownTimeline(benchmark::State& state) {
  const MeetingRecord record = threeHourCall(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(MeetingTimeline::shown(record));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ShownTimeline)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
