// The dictation road's costly steps:
// - spoken commands over 1,500 dictated words holding 200 commands (goal:
//   under 10 ms; the text is folded once and each rule passes over it once),
//   and the same at twice and four times the size (Complexity should report
//   linear, not quadratic);
// - one keystroke of a history search over 250 entries of 5 KB each with the
//   folded texts cached (goal: under 5 ms), beside the first search that
//   folds them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VantrelCore/Dictation/DictationHistory.hpp"
#include "VantrelCore/Dictation/SpokenCommands.hpp"

namespace {

using namespace vantrel;

// About 7.5 words per command: plain words, accented words and the phrases.
std::string dictation(std::size_t words) {
  static const std::vector<std::string> plain = {"we",     "should", "send",  "the",     "r\u00E9sum\u00E9",
                                                 "to",     "Mar\u00EDa", "before", "ma\u00F1ana", "and"};
  static const std::vector<std::string> commands = {"comma", "full stop", "new line", "question mark",
                                                    "scratch that", "coma", "punto y coma"};
  std::string out;
  std::size_t command = 0;
  for (std::size_t i = 0; i < words; ++i) {
    out += plain[i % plain.size()];
    out += ' ';
    if (i % 15 == 7 || i % 15 == 14) {
      out += commands[command++ % commands.size()];
      out += ' ';
    }
  }
  return out;
}

void SpokenCommandsApply(benchmark::State& state) {
  const std::string text = dictation(static_cast<std::size_t>(state.range(0)));
  const SpokenCommands::Switches switches{true, true, true};
  const std::vector<SavedText> saved = {{"00000000-0000-4000-8000-000000000001", "my address", "1 Main St."}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(SpokenCommands::apply(text, switches, saved, {"en-US", "es-ES"}));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(SpokenCommandsApply)->Arg(1500)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond)->Complexity();

std::vector<DictationEntry> history() {
  std::vector<DictationEntry> entries;
  const std::string words = dictation(800);  // about 5 KB
  for (int i = 0; i < 250; ++i) {
    DictationEntry entry;
    entry.id = "00000000-0000-4000-8000-" + std::string(12 - std::to_string(i).size(), '0') + std::to_string(i);
    entry.date = 1'767'323'045 + i;
    entry.text = words.substr(0, 5000);
    entry.heard = "heard " + std::to_string(i);
    entry.app = "Notes";
    entries.push_back(std::move(entry));
  }
  return entries;
}

void HistorySearchKeystroke(benchmark::State& state) {
  const DictationHistory::SearchIndex index(history());
  for (auto _ : state) benchmark::DoNotOptimize(index.search("Mar\u00EDa ma\u00F1ana heard 24"));
}
BENCHMARK(HistorySearchKeystroke)->Unit(benchmark::kMillisecond);

void HistoryFirstSearch(benchmark::State& state) {
  const std::vector<DictationEntry> entries = history();
  for (auto _ : state) benchmark::DoNotOptimize(DictationHistory::search(entries, "maria"));
}
BENCHMARK(HistoryFirstSearch)->Unit(benchmark::kMillisecond);

}  // namespace
