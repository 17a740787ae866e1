#include <benchmark/benchmark.h>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {
namespace {

// About 1 MB of records shaped like the stores: strings with paths and
// non-ASCII text, integers, millisecond dates with fractions, nested cases.
const JsonValue& record() {
  static const JsonValue document = [] {
    JsonValue sessions = JsonValue::array();
    for (int i = 0; i < 2200; ++i) {
      JsonValue events = JsonValue::array();
      for (int k = 0; k < 3; ++k) {
        events.push_back(JsonValue{{"seq", 1700000000000LL + i * 10 + k},
                                   {"kind", {{"activity", {{"_0", "Edited src/main.cpp \u00b7 line " + std::to_string(k)}}}}}});
      }
      sessions.push_back(JsonValue{
          {"id", "E621E1F8-C36C-495A-93FC-" + std::to_string(100000000000 + i)},
          {"agent", "claude-code"},
          {"cwd", "/home/dev/projects/vantrel/module-" + std::to_string(i)},
          {"title", "Fix the caf\u00e9 parser \U0001F600 \"quoted\" #" + std::to_string(i)},
          {"lastActivity", 1700000000000.25 + i},
          {"started", 1700000000000.0 + i * 1000.0},
          {"pending", JsonValue::array()},
          {"terminal", {{"tty", "/dev/ttys00" + std::to_string(i % 10)}, {"app", "Terminal"}}},
          {"explicitTitle", i % 2 == 0},
          {"count", i},
          {"events", events},
      });
    }
    return JsonValue{{"version", 1}, {"sessions", sessions}};
  }();
  return document;
}

void BM_JsonWriteCompact(benchmark::State& state) {
  const JsonValue& doc = record();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = Json::write(doc);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_JsonWriteCompact)->Unit(benchmark::kMillisecond);

void BM_NlohmannDumpCompact(benchmark::State& state) {
  const JsonValue& doc = record();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = doc.dump();
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NlohmannDumpCompact)->Unit(benchmark::kMillisecond);

void BM_JsonWritePretty(benchmark::State& state) {
  const JsonValue& doc = record();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = Json::write(doc, {.pretty = true});
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_JsonWritePretty)->Unit(benchmark::kMillisecond);

void BM_NlohmannDumpPretty(benchmark::State& state) {
  const JsonValue& doc = record();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = doc.dump(2);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_NlohmannDumpPretty)->Unit(benchmark::kMillisecond);

void BM_JsonParse(benchmark::State& state) {
  const std::string text = Json::write(record());
  for (auto _ : state) {
    JsonValue doc = Json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel
