// The app shell's heavier paths: the crash-report scrubber over a 1 MB report
// with four names to hide (one pass per pattern, linear in the report), a
// stored queue of 500 usage records decoded, and the upload body of a
// 100-record batch built.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VantrelCore/CrashReports/CrashReportScrubber.hpp"
#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/UsageCounts/UsagePolicy.hpp"

namespace {

using namespace vantrel;

// One fixed time dates the records and picks the batch, so neither depends on when the benchmark
// runs.
constexpr Date kNow = 1'740'820'500;

// Appends whole lines until the size is reached, so the text may run over by less than one line.
// The line has 182 bytes, so 1 << 20 takes 5762 of them, 1,048,684 bytes; the reserve covers that
// overrun.
std::string report(std::size_t bytes) {
  const std::string line =
      "Thread 3 crashed at /Users/kimberly/Library/Caches/app.swift:120 on Kim's Studio; user kimberly, "
      "home /home/zoe/x and /root/y, nothing else to see here in this long line of a report\n";
  std::string out;
  out.reserve(bytes + line.size());
  while (out.size() < bytes) out += line;
  return out;
}

void BM_ScrubberOneMegabyteFourNames(benchmark::State& state) {
  // "Kim's Studio" and "kimberly" stand in every line, while "studio-9", "Zoe Park" and the home
  // path do not occur as written, so hits and misses are both timed.
  const CrashReportScrubber scrubber({"Kim's Studio", "studio-9"}, {"kimberly", "Zoe Park"}, "/srv/people/kimberly");
  const std::string text = report(1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(scrubber.scrub(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScrubberOneMegabyteFourNames)->Unit(benchmark::kMillisecond);

// Newest first: 500 records run from kNow down to kNow - 499, each with its own id and the flag
// alternating.
std::vector<UsageRecord> usageRecords(int count) {
  std::vector<UsageRecord> out;
  for (int i = 0; i < count; ++i) {
    out.emplace_back(UsageEvent::approval(AgentKind::codex, UsageEvent::Answer::allow, i % 2 == 0), kNow - i,
                     Uuid::make());
  }
  return out;
}

void BM_UsageQueueDecodeFiveHundred(benchmark::State& state) {
  const Json::Choices choices{Json::DateStyle::iso8601};
  // Written with the same choices that the loop reads with, since both sides must agree on the
  // form of the dates. The loop times the JSON parse and the decoding together.
  const std::string stored = Json::write(UsageQueue(usageRecords(500)).toJson(choices));
  for (auto _ : state) benchmark::DoNotOptimize(UsageQueue::fromJson(Json::parse(stored), choices));
}
BENCHMARK(BM_UsageQueueDecodeFiveHundred)->Unit(benchmark::kMicrosecond);

void BM_UsageBodyHundredRecords(benchmark::State& state) {
  // Taken once before the loop, so only building the body is timed.
  const auto batch = UsageQueue(usageRecords(500)).nextBatch(kNow);
  const UsageContext context("Vantrel", "210", "macOS-26.1", "Mac16,1", "es_ES");
  for (auto _ : state) {
    benchmark::DoNotOptimize(UsageWire::body("install", context, batch, "0123456789abcdef0123456789abcdef"));
  }
}
BENCHMARK(BM_UsageBodyHundredRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
