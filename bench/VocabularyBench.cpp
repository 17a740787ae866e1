// The vocabulary over a long call and a long dictated field:
// - respelling 3,000 transcript lines with 350 known entries (goal: under
//   50 ms; each word's key is computed once per line, then runs are looked up
//   by joining keys);
// - a word check's replacement over the same lines, twice and four times the
//   lines (Complexity should report linear, not quadratic);
// - one replacement in a single long line with many occurrences (linear in
//   the occurrences: each form is searched once per occurrence passed);
// - finding a correction with 50,000 words after the edit and 300 dictated
//   (goal: under 50 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VantrelCore/Dictation/DictationCorrection.hpp"
#include "VantrelCore/Dictation/DictationWords.hpp"
#include "VantrelCore/Voices/MeetingKnownWords.hpp"
#include "VantrelCore/Voices/MeetingWordCheck.hpp"

namespace {

using namespace vantrel;

const std::vector<std::string>& vocabulary() {
  static const std::vector<std::string> words = {
      "we",    "should", "push", "the",    "data",   "hub",    "to",      "cluster", "and",   "Maria",
      "sends", "deck",   "cube", "control", "r\u00E9union", "ma\u00F1ana", "budget", "review", "team", "roadmap",
      "kiro",  "velorum", "launch", "gonna", "so",    "it",     "works",   "later",   "wifi",  "then"};
  return words;
}

std::vector<MeetingSegment> lines(std::size_t count) {
  const auto& words = vocabulary();
  std::vector<MeetingSegment> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string text;
    const std::size_t length = 8 + i % 13;
    for (std::size_t w = 0; w < length; ++w) {
      if (w > 0) text += (w % 6 == 0) ? ", " : " ";
      text += words[(i * 7 + w * 5) % words.size()];
    }
    text += (i % 5 == 0) ? "?" : ".";
    out.emplace_back(i % 2 ? MeetingSpeaker::me : MeetingSpeaker::them, static_cast<double>(i),
                     static_cast<double>(i) + 0.9, std::move(text));
  }
  return out;
}

MeetingRecord record(std::size_t count) {
  return MeetingRecord({.bundleID = "us.zoom.xos", .segments = lines(count)});
}

MeetingKnownWords engine() {
  std::vector<std::string> typed;
  std::vector<std::string> names;
  std::vector<MeetingKnownWords::Replacement> replacements{{"gonna", "going to"}, {"cube control", "CubeControl"}};
  typed.push_back("DataHub");
  typed.push_back("Wi-Fi");
  for (int i = 0; i < 198; ++i) typed.push_back("Termino" + std::to_string(i) + "x");
  names.push_back("Maria Velorum");
  for (int i = 0; i < 148; ++i) names.push_back("Person" + std::to_string(i) + "name");
  return MeetingKnownWords(typed, names, replacements);  // about 350 entries
}

void BM_RespellRecord(benchmark::State& state) {
  const MeetingKnownWords words = engine();
  const MeetingRecord original = record(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    MeetingRecord copy = original;
    benchmark::DoNotOptimize(words.respell(copy));
  }
  state.counters["entries"] = static_cast<double>(words.entries.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RespellRecord)->Arg(3000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_WordCheckUse(benchmark::State& state) {
  const MeetingRecord original = record(static_cast<std::size_t>(state.range(0)));
  const std::vector<std::string> forms{"data hub", "hub", "Data  Hub"};
  for (auto _ : state) {
    MeetingRecord copy = original;
    benchmark::DoNotOptimize(MeetingWordCheck::use("DataHub", forms, copy));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WordCheckUse)->Arg(3000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ReplaceOneLongLine(benchmark::State& state) {
  std::string text;
  for (std::int64_t i = 0; i < state.range(0); ++i) text += (i % 3 == 0) ? "data hub, " : "the hub of DataHub ";
  const std::vector<std::string> forms{"data hub", "hub"};
  for (auto _ : state) benchmark::DoNotOptimize(MeetingWordCheck::replace(forms, "DataHub", text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReplaceOneLongLine)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_FindCorrection(benchmark::State& state) {
  const auto& words = vocabulary();
  std::string typed;
  for (std::size_t w = 0; w < 300; ++w) typed += (w ? " " : "") + words[(w * 7) % words.size()];
  std::string before;
  for (std::size_t w = 0; w < 50000 - 300; ++w) before += words[(w * 11 + w / 7) % words.size()] + " ";
  std::string after = before;
  before += typed;
  std::string edited = typed;
  edited.replace(edited.find("velorum"), 7, "Vellorum");
  after += edited;
  const DictationWords vocabularyWords({"Kubrik"}, {}, {});
  const auto isDictionaryWord = [](const std::string& word) { return word == "the" || word == "we"; };
  for (auto _ : state) {
    benchmark::DoNotOptimize(DictationCorrection::find(typed, before, after, vocabularyWords, isDictionaryWord));
  }
}
BENCHMARK(BM_FindCorrection)->Unit(benchmark::kMillisecond);

}  // namespace
