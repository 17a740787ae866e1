// Voices over a long capture:
// - one hour of 48 kHz audio in 4,800-sample blocks through the loudness
//   meter, and the hour's score frames (10 ms, 4 voices) through the tracker
//   (goal: under 0.5 s together; no allocation per sample);
// - one numbering pass over a 2-hour call of 20,000 words, 10,000 spans and
//   4 voices (goal: under 100 ms);
// - writing 6 chosen names into a 20 KB notes page (goal: under 10 ms), and
//   into a 300-line page line by line (goal: under 200 ms; the patterns are
//   compiled once, not per call).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "VantrelCore/Voices/CallVoices.hpp"
#include "VantrelCore/Voices/MeetingNaming.hpp"

namespace {

using namespace vantrel;

void BM_VoicesHourOfAudio(benchmark::State& state) {
  std::vector<float> block(4800);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = 0.2f * std::sin(static_cast<float>(i) * 0.05f);
  std::vector<float> frames(100 * 4);  // one second of 10 ms frames
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = (i / 4 + i % 4 * 37) % 150 < 60 ? 0.9f : 0.1f;
  for (auto _ : state) {
    CallVoices::Loudness loudness(0, 0.1, 48000);
    loudness.power.reserve(36000);
    for (int b = 0; b < 36000; ++b) loudness.add(block);
    CallVoices::Tracker tracker(0, 0.01, 0.5f, 0.3);
    for (int s = 0; s < 3600; ++s) tracker.add(frames, 100, 4);
    tracker.finish();
    benchmark::DoNotOptimize(loudness.power.data());
    benchmark::DoNotOptimize(tracker.spans.data());
  }
}
BENCHMARK(BM_VoicesHourOfAudio)->Unit(benchmark::kMillisecond);

void BM_VoicesNumberingTwoHours(benchmark::State& state) {
  std::vector<MeetingSegment> lines;
  std::vector<CallLanguageFollow::Timed> words;
  std::vector<CallVoices::Span> spans;
  const double hours = 7200;
  for (int i = 0; i < 10000; ++i) {
    const double start = hours * i / 10000;
    spans.emplace_back(i % 4, start, start + 0.72);
  }
  const char* vocabulary[] = {"we", "ship", "the", "plan", "today"};
  for (int line = 0; line < 5000; ++line) {
    const double start = hours * line / 5000;
    std::string text;
    for (int w = 0; w < 4; ++w) {
      const double at = start + w * 0.35;
      words.push_back({vocabulary[(line + w) % 5], at, at + 0.3});
      if (w) text += ' ';
      text += vocabulary[(line + w) % 5];
    }
    lines.emplace_back(MeetingSpeaker::them, start, start + 1.4, text);
  }
  const MeetingRecord call({.bundleID = "us.zoom.xos", .segments = lines});
  for (auto _ : state) {
    state.PauseTiming();
    MeetingRecord record = call;
    state.ResumeTiming();
    benchmark::DoNotOptimize(CallVoices::number(record, {.spans = spans, .words = words}));
  }
}
BENCHMARK(BM_VoicesNumberingTwoHours)->Unit(benchmark::kMillisecond);

MeetingRecord named() {
  return MeetingRecord({.bundleID = "us.zoom.xos",
                        .languages = {"en-US"},
                        .names = {MeetingVoiceName(1, "Ana", false, false), MeetingVoiceName(2, "Bob", false, false),
                                  MeetingVoiceName(3, "Cai", false, false), MeetingVoiceName(4, "Dee", false, false),
                                  MeetingVoiceName(5, "", true, false), MeetingVoiceName(0, "Eve", false, false)}});
}

std::vector<std::string> pageLines(std::size_t count) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i)
    lines.push_back("- [ ] Person " + std::to_string(i % 6) + " sends the plan to Them and Person " +
                    std::to_string(i % 5 + 1) + "'s team \u2014 Person 2 \u00B7 Friday");
  return lines;
}

void BM_VoicesNamesIntoAPage(benchmark::State& state) {
  const MeetingRecord record = named();
  std::string page;
  for (const auto& line : pageLines(400)) {
    if (page.size() > 20000) break;
    page += line + "\n";
  }
  for (auto _ : state) benchmark::DoNotOptimize(MeetingNaming::apply(page, record));
}
BENCHMARK(BM_VoicesNamesIntoAPage)->Unit(benchmark::kMillisecond);

void BM_VoicesNamesLineByLine(benchmark::State& state) {
  const MeetingRecord record = named();
  const auto lines = pageLines(300);
  for (auto _ : state) {
    for (const auto& line : lines) benchmark::DoNotOptimize(MeetingNaming::apply(line, record));
  }
}
BENCHMARK(BM_VoicesNamesLineByLine)->Unit(benchmark::kMillisecond);

}  // namespace
