// Folded search over long transcripts, and words and character counts of many
// short lines beside a bare ICU loop that reuses one iterator (the floor the
// toolkit's per-call cost is judged against).
#include "VantrelCore/Platform/Text.hpp"

#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vantrel;

const std::vector<std::string>& vocabulary() {
  static const std::vector<std::string> words = {
      "reuni\u00F3n", "presupuesto", "Stra\u00DFe", "\uFB01le",  "budget",    "roadmap",   "caf\u00E9",
      "DataHub",      "ma\u00F1ana", "release",     "\u00C9tienne", "follow-up", "Q3",        "na\u00EFve",
      "dise\u00F1o",  "the",         "and",         "deadline",  "\u0130stanbul", "ship",   "ok",
      "e\u0301cole",  "team",        "pr\u00F3ximo"};
  return words;
}

std::string transcript(std::size_t words) {
  const auto& vocab = vocabulary();
  std::string out;
  for (std::size_t i = 0; i < words; ++i) {
    // Steps of 7 reach all 24 words, as 7 and 24 share no factor, and i / 13 shifts the order by
    // one every 13 words so that it does not simply repeat every 24. Word 12 takes index 12, and
    // word 13 takes (91 + 1) % 24 = 20.
    out += vocab[(i * 7 + i / 13) % vocab.size()];
    out += (i % 17 == 16) ? ".\n" : " ";
  }
  return out;
}

// 200 forms of one to three words, some in capitals, some not in the text.
const std::vector<std::string>& forms() {
  static const std::vector<std::string> out = [] {
    const auto& vocab = vocabulary();
    std::vector<std::string> made;
    for (std::size_t i = 0; made.size() < 200; ++i) {
      std::string form = vocab[i % vocab.size()];
      // The two words lie 4 or 16 places apart in the vocabulary, while neighbours in the
      // transcript lie 7 or 8 apart, so these pairs are searched for without being found.
      if (i % 3 == 1) form += " " + vocab[(i * 5) % vocab.size()];
      if (i % 4 == 2) form = Text::uppercased(form);
      if (i % 9 == 0) form += "x";
      made.push_back(form);
    }
    return made;
  }();
  return out;
}

// Folding once, then 200 whole-word searches. Twice the words should take
// about twice the time.
void BM_FoldedSearch200Forms(benchmark::State& state) {
  const std::string text = transcript(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // Folded inside the loop but once per pass, so all 200 searches share its cost.
    const Text::FoldedText folded = Text::foldedForSearch(text);
    std::size_t found = 0;
    for (const auto& form : forms()) found += Text::findAllFolded(folded, form, {.wholeWords = true}).size();
    benchmark::DoNotOptimize(found);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FoldedSearch200Forms)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

const std::vector<std::string>& shortLines() {
  static const std::vector<std::string> lines = [] {
    const auto& vocab = vocabulary();
    std::vector<std::string> out;
    for (std::size_t i = 0; i < 10000; ++i) {
      std::string line = "[S" + std::to_string(i) + " 4:05 You] ";
      for (std::size_t w = 0; w < 6 + i % 7; ++w) line += vocab[(i + w * 3) % vocab.size()] + " ";
      line += "\U0001F44D\U0001F3FD?";
      out.push_back(line);
    }
    return out;
  }();
  return lines;
}

// Builds the list of words for each line, where the next benchmark asks only for their number.
void BM_WordsShortLines(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t count = 0;
    for (const auto& line : shortLines()) count += Text::words(line).size();
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_WordsShortLines)->Unit(benchmark::kMillisecond);

void BM_WordCountShortLines(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t count = 0;
    for (const auto& line : shortLines()) count += Text::wordCount(line);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_WordCountShortLines)->Unit(benchmark::kMillisecond);

void BM_CharacterCountShortLines(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t count = 0;
    for (const auto& line : shortLines()) count += Text::characterCount(line);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_CharacterCountShortLines)->Unit(benchmark::kMillisecond);

// The floor: one ICU iterator made once and reset on each line.
void bareIcuLoop(benchmark::State& state, bool words) {
  // Shared by the ICU calls below, which do nothing once it holds an error.
  UErrorCode status = U_ZERO_ERROR;
  // The root locale keeps the break rules independent of the machine's language.
  std::unique_ptr<icu::BreakIterator> iterator(
      words ? icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status)
            : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // Must start from this initializer: utext_openUTF8 reuses the struct for each line, and would
  // otherwise read garbage from it.
  UText text = UTEXT_INITIALIZER;
  for (auto _ : state) {
    std::size_t count = 0;
    for (const auto& line : shortLines()) {
      utext_openUTF8(&text, line.data(), static_cast<int64_t>(line.size()), &status);
      // The iterator refers to the line's bytes and does not copy them; the lines are static and
      // outlive it.
      iterator->setText(&text, status);
      iterator->first();
      while (iterator->next() != icu::BreakIterator::DONE) {
        // Word breaks also fall after spaces and punctuation, whose status is UBRK_WORD_NONE: "ok
        // ?" has three breaks but counts one word. In character mode every break ends one
        // character.
        if (!words || iterator->getRuleStatus() != UBRK_WORD_NONE) ++count;
      }
    }
    benchmark::DoNotOptimize(count);
  }
  // One close is enough, as each open reused the same struct.
  utext_close(&text);
}

// The floor for both word benchmarks above, over the same lines.
void BM_BareIcuWordsShortLines(benchmark::State& state) { bareIcuLoop(state, true); }
BENCHMARK(BM_BareIcuWordsShortLines)->Unit(benchmark::kMillisecond);

void BM_BareIcuCharactersShortLines(benchmark::State& state) { bareIcuLoop(state, false); }
BENCHMARK(BM_BareIcuCharactersShortLines)->Unit(benchmark::kMillisecond);

}  // namespace
