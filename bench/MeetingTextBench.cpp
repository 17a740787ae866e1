// The meeting text rules over transcript lines, as the notes ledger runs them
// on every line of a call: cleaning, keys, meaningful words and stems. Twice
// the lines should take about twice the time (Complexity reports the fit).
// A long line of spaces with brackets checks that cleaning stays linear in a
// run of white space.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VantrelCore/Notes/Records/MeetingText.hpp"

namespace {

using namespace vantrel;

// Transcript-like lines: mostly plain English, some Spanish with accents, a
// citation or a bullet now and then, a question now and then.
std::vector<std::string> transcript(std::size_t count) {
  static const std::vector<std::string> words = {
      "we",     "should", "ship", "the",         "beta",         "by",           "Friday", "and",
      "Maria",  "sends",  "deck", "presupuesto", "reuni\u00F3n", "ma\u00F1ana",  "Q3",     "API",
      "budget", "review", "team", "roadmap",     "dise\u00F1o",  "pr\u00F3ximo", "HR",     "launch"};
  std::vector<std::string> lines;
  lines.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string line = (i % 11 == 0) ? "- " : "";
    const std::size_t length = 8 + i % 13;
    for (std::size_t w = 0; w < length; ++w) {
      line += words[(i * 7 + w * 5) % words.size()];
      line += ' ';
    }
    if (i % 9 == 0) line += "(S" + std::to_string(i % 400) + ", S" + std::to_string(i % 400 + 1) + ")";
    line += (i % 5 == 0) ? "?" : ".";
    lines.push_back(std::move(line));
  }
  return lines;
}

const std::vector<std::string>& lines(std::size_t count) {
  static const std::vector<std::string> ten = transcript(10000);
  static const std::vector<std::string> twenty = transcript(20000);
  return count == 10000 ? ten : twenty;
}

template <class Rule>
void overLines(benchmark::State& state, Rule rule) {
  const auto& all = lines(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::size_t total = 0;
    for (const auto& line : all) total += rule(line);
    benchmark::DoNotOptimize(total);
  }
  state.SetComplexityN(state.range(0));
}

void BM_MeetingTextClean(benchmark::State& state) {
  overLines(state, [](const std::string& line) { return MeetingText::clean(line).size(); });
}
BENCHMARK(BM_MeetingTextClean)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_MeetingTextKey(benchmark::State& state) {
  overLines(state, [](const std::string& line) { return MeetingText::key(line).size(); });
}
BENCHMARK(BM_MeetingTextKey)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_MeetingTextMeaningfulWords(benchmark::State& state) {
  overLines(state, [](const std::string& line) { return MeetingText::meaningfulWords(line).size(); });
}
BENCHMARK(BM_MeetingTextMeaningfulWords)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_MeetingTextStems(benchmark::State& state) {
  overLines(state, [](const std::string& line) { return MeetingText::stems(line, MeetingText::vagueWords()).size(); });
}
BENCHMARK(BM_MeetingTextStems)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One line of n spaces between brackets that open no citation.
void BM_MeetingTextCleanSpaceRun(benchmark::State& state) {
  std::string line = "(";
  line.append(static_cast<std::size_t>(state.range(0)), ' ');
  line += "x [";
  line.append(static_cast<std::size_t>(state.range(0)), ' ');
  line += 'S';
  for (auto _ : state) benchmark::DoNotOptimize(MeetingText::clean(line));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MeetingTextCleanSpaceRun)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
