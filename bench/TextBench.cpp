/*
 * Times character counting, case folding and regular expressions on texts of about 1 MB and on
 * short strings. The two large texts are built once, on first use, and each benchmark binds its
 * text before its loop so that building it is not timed. Runs over large texts also report bytes
 * per second; the short ones report only the time per call. Setting the mixed text against the
 * ASCII one shows what non-ASCII input costs.
 */
#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// About 1 MB of mixed text: ASCII prose, accented Latin (precomposed and
// decomposed), CJK, emoji with ZWJ sequences, flags and skin tones.
const std::string& mixedText() {
  static const std::string text = [] {
    const std::string paragraph =
        "The quick brown fox jumps over the lazy dog; tests run at 10:42.\n"
        "Cr\u00E8me br\u00FBl\u00E9e, na\u00EFve caf\u00E9, Stra\u00DFe, \u00C5ngstr\u00F6m, "
        "e\u0301cole, A\u030Angel.\n"
        "\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3068\u4E2D\u6587\u7684\u53E5\u5B50\u3002\n"
        "Ship it \U0001F680 \U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1EA\U0001F1F8 "
        "\U0001F44D\U0001F3FD done.\r\n";
    std::string out;
    // Room for the last paragraph's overrun. Only whole paragraphs are added, so no UTF-8 sequence
    // is cut at the end.
    out.reserve((1 << 20) + paragraph.size());
    while (out.size() < (1u << 20)) out += paragraph;
    return out;
  }();
  return text;
}

// Each byte is one character here, as the lines end in a bare "\n" and hold no "\r\n" pair.
const std::string& asciiText() {
  static const std::string text = [] {
    const std::string line = "ls -la /usr/local/bin && git status --short # Plain ASCII command line\n";
    std::string out;
    while (out.size() < (1u << 20)) out += line;
    return out;
  }();
  return text;
}

void BM_CharacterCountMixed(benchmark::State& state) {
  const std::string& text = mixedText();
  for (auto _ : state) benchmark::DoNotOptimize(vantrel::Text::characterCount(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CharacterCountMixed)->Unit(benchmark::kMillisecond);

void BM_FoldedMixed(benchmark::State& state) {
  const std::string& text = mixedText();
  // The folded result is made and dropped within each pass, so that cost is part of the figure.
  for (auto _ : state) benchmark::DoNotOptimize(vantrel::Text::folded(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FoldedMixed)->Unit(benchmark::kMillisecond);

void BM_CharacterCountAscii(benchmark::State& state) {
  const std::string& text = asciiText();
  for (auto _ : state) benchmark::DoNotOptimize(vantrel::Text::characterCount(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CharacterCountAscii)->Unit(benchmark::kMillisecond);

void BM_FoldedAscii(benchmark::State& state) {
  const std::string& text = asciiText();
  for (auto _ : state) benchmark::DoNotOptimize(vantrel::Text::folded(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FoldedAscii)->Unit(benchmark::kMillisecond);

// Short texts, as the features mostly pass: the per-call cost dominates.
void BM_FoldedShortWord(benchmark::State& state) {
  const std::string word = "Stra\u00DFe";
  for (auto _ : state) benchmark::DoNotOptimize(vantrel::Text::folded(word));
}
BENCHMARK(BM_FoldedShortWord);

void BM_CharacterCountShort(benchmark::State& state) {
  // Six characters to a reader, in 10 code points and 24 bytes: four letters, a space and the
  // family.
  const std::string text = "Caf\u00E9 \U0001F468\u200D\U0001F469\u200D\U0001F467";
  for (auto _ : state) benchmark::DoNotOptimize(vantrel::Text::characterCount(text));
}
BENCHMARK(BM_CharacterCountShort);

void BM_RegexLettersMixed(benchmark::State& state) {
  static const vantrel::Regex letters("\\p{L}+");
  const std::string& text = mixedText();
  for (auto _ : state) benchmark::DoNotOptimize(letters.allMatches(text).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RegexLettersMixed)->Unit(benchmark::kMillisecond);

void BM_RegexShortCaseless(benchmark::State& state) {
  // "RM -Rf" fits only because case is ignored: the first [a-z]* must give back what it took,
  // leaving "R" for the r and "f" for the end.
  static const vantrel::Regex risky("\\brm\\s+-[a-z]*r[a-z]*f", {.caseInsensitive = true});
  const std::string command = "cd /tmp && RM -Rf ./build";
  for (auto _ : state) benchmark::DoNotOptimize(risky.matches(command));
}
BENCHMARK(BM_RegexShortCaseless);

}  // namespace
