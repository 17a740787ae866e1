// The notes page with many jots and to-dos (linear in their number), and the
// panel's recent lines at 10 Hz on long records: the cost stays that of the
// window, not of the transcript.
#include <benchmark/benchmark.h>

#include "VantrelCore/Notes/CallNotesPanel.hpp"
#include "VantrelCore/Notes/NotesPage.hpp"

namespace vantrel {
namespace {

MeetingRecord longRecord(int segments, int jots) {
  MeetingRecord::Fields fields{.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = 1741079100};
  for (int i = 0; i < segments; ++i) {
    const auto side = i % 2 ? MeetingSpeaker::me : MeetingSpeaker::them;
    fields.segments.emplace_back(side, i * 3.0, i * 3.0 + 2.5, "we talked about item " + std::to_string(i) + " today");
  }
  for (int i = 0; i < jots; ++i) fields.jots.push_back({i * 2.0, "a jot about point " + std::to_string(i)});
  // The second listening starts 20 s before the grid ends, at 580 s for 200 segments, so fewer
  // than 7 segments would give it a negative time.
  fields.listenings = {{MeetingSpeaker::them, 0, "en"}, {MeetingSpeaker::them, segments * 3.0 - 20, "es"}};
  return MeetingRecord(std::move(fields));
}

// Only jots and to-dos grow, ten to one, over a fixed 200 segments, so the linear fit is about
// them. Record, notes and guesser are built before the loop and stay untimed.
void NotesPage(benchmark::State& state) {
  const int jots = static_cast<int>(state.range(0));
  const MeetingRecord record = longRecord(200, jots);
  std::vector<MeetingNotes::Item> todos;
  for (int i = 0; i < jots / 10; ++i) {
    todos.push_back({.text = "Send the deck \u2014 part " + std::to_string(i) + " [S3]", .owner = "Dana", .at = i * 4.0});
  }
  const MeetingNotes notes("We met and planned.", todos, {}, {}, {}, {}, "Planning", {}, {});
  const TableLanguageGuesser guesser({});
  for (auto _ : state) benchmark::DoNotOptimize(MeetingFiles::notesPage(record, notes, {}, guesser));
  state.SetComplexityN(jots);
}
BENCHMARK(NotesPage)->Arg(100)->Arg(500)->Arg(1000)->Complexity(benchmark::oN);

// The number of lines asked for is the same in both runs; only the record doubles.
void RecentLines(benchmark::State& state) {
  const MeetingRecord record = longRecord(static_cast<int>(state.range(0)), 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(CallNotesPanel::recentLines(record, CallNotesPanel::transcriptLines));
  }
}
BENCHMARK(RecentLines)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantrel
