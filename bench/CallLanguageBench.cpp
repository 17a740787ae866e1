// One refresh of the live call panel runs every panel function over the
// meeting record: it must stay under 2 ms for a 3,000-line call and linear in
// the number of lines (6,000 lines at most about 2.5 times 3,000). A line's
// voice and label are looked up once per refresh, never by searching the
// record for each line. Also a whole transcript's language reading and
// decision, and cutting a long run of timed words into pieces.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "VantrelCore/Calls/CallLive.hpp"
#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"
#include "VantrelCore/Meetings/MeetingTimeline.hpp"

namespace {

using namespace vantrel;

constexpr Date kStart = 1'800'000'000;

const char* const kSentences[] = {
    "so the launch moves to friday if design signs off",
    "we still need the numbers from finance before that",
    "I can send the draft tonight and we review it tomorrow",
    "what about the budget for the second quarter",
    "yes and the hiring plan depends on it as well",
};

// A running call of `lines` lines: the user and three people on the other
// side take turns, a few seconds each, with named voices.
MeetingRecord longCall(std::size_t lines) {
  std::vector<MeetingSegment> segments;
  segments.reserve(lines);
  for (std::size_t i = 0; i < lines; ++i) {
    const double start = static_cast<double>(i) * 4;
    const bool mine = i % 4 == 0;
    segments.emplace_back(mine ? MeetingSpeaker::me : MeetingSpeaker::them, start, start + 3.5,
                          kSentences[i % std::size(kSentences)],
                          mine ? std::nullopt : std::optional<int>(static_cast<int>(i % 3) + 1));
  }
  MeetingRecord record(MeetingRecord::Fields{.bundleID = "us.zoom.xos",
                                             .appName = "zoom.us",
                                             .startedAt = kStart,
                                             .languages = {"en-US"},
                                             .segments = std::move(segments),
                                             .jots = {MeetingJot{100, "ask about the budget"}}});
  record.name(2, "Ana", false);
  return record;
}

std::vector<CallLanguageFollow::Timed> timedWords(std::size_t count, double from) {
  std::vector<CallLanguageFollow::Timed> words;
  for (std::size_t i = 0; i < count; ++i) {
    const double start = from + static_cast<double>(i) * 0.3 + (i % 12 == 11 ? 0.6 : 0);
    words.push_back({" word" + std::to_string(i % 50), start, start + 0.25});
  }
  return words;
}

void BM_CallLiveRefresh(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  const MeetingRecord record = longCall(lines);
  const std::vector<MeetingTimeline::Entry> entries = MeetingTimeline::shown(record);
  const Date now = kStart + static_cast<double>(lines) * 4 + 1;
  const double elapsed = now - kStart;
  const std::map<MeetingSpeaker, CallLive::Hearing> hearings{
      {MeetingSpeaker::me, {MeetingSpeaker::me, "and the numbers from finance before that", now - 1}},
      {MeetingSpeaker::them, {MeetingSpeaker::them, "yes I think so", now - 0.5}},
  };
  const std::vector<MeetingSegment> held{MeetingSegment(MeetingSpeaker::them, elapsed - 2, elapsed - 1, "right")};
  const auto said = timedWords(40, elapsed - 12);
  const auto finished = timedWords(30, elapsed - 12);
  const double through = elapsed - 3;
  for (auto _ : state) {
    const auto stage = CallLive::stage(record, false, std::nullopt);
    const auto length = CallLive::soFar(record, now);
    const auto speaking = CallLive::speaking(hearings, false, &record, now);
    const bool goesOn = !speaking.empty() && CallLive::continues(speaking.back(), entries, record.startedAt);
    const auto headings = CallLive::headed(entries, speaking, record);
    const auto withHeld = CallLive::withHeld(held, record);
    const auto count = CallLive::spokenCount(entries);
    const auto text = CallLive::unfinished(said, "word1 word2 word3", elapsed - 4, finished, through);
    const auto shownText = CallLive::newest(text, 120);
    const bool fresh = CallLive::isJustSaid(record.segments().back(), record, now);
    benchmark::DoNotOptimize(stage);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(goesOn);
    benchmark::DoNotOptimize(headings);
    benchmark::DoNotOptimize(withHeld);
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(shownText);
    benchmark::DoNotOptimize(fresh);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CallLiveRefresh)->Arg(3000)->Arg(6000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// A whole hour's transcript read and decided once after the call.
void BM_CallLanguageOfATranscript(benchmark::State& state) {
  const MeetingRecord record = longCall(static_cast<std::size_t>(state.range(0)));
  std::string text;
  for (const auto& segment : record.segments()) text += segment.text + " ";
  const Cld2LanguageGuesser guesser;
  for (auto _ : state) {
    const auto reading = CallLanguage::reading(text, guesser);
    auto decision = CallLanguage::decide(record.languages, reading);
    benchmark::DoNotOptimize(decision);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CallLanguageOfATranscript)->Arg(3000)->Unit(benchmark::kMillisecond);

// Timed words of a long replayed stretch cut into transcript lines.
void BM_TimedPieces(benchmark::State& state) {
  const auto words = timedWords(static_cast<std::size_t>(state.range(0)), 0);
  for (auto _ : state) {
    auto pieces = CallLanguageFollow::pieces(words, CallLanguageFollow::pieceGap);
    benchmark::DoNotOptimize(pieces);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TimedPieces)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace
