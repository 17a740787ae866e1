// Desk snapshot costs: building the clips snapshot from a long history whose
// newest copies are large (each is run through the secret check; the second
// argument picks ASCII prose, one long word or prose beyond ASCII), and the
// change dates of a busy day on the next-call widget.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchText.hpp"
#include "VantrelCore/Desk/DeskClips.hpp"
#include "VantrelCore/Desk/DeskNextCall.hpp"

namespace vantrel {
namespace {

std::string idFor(std::int64_t n) {
  char text[48];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012lld", static_cast<long long>(n));
  return text;
}

// What the large copies hold.
enum class Big { prose, oneWord, otherProse };

// 256 KiB of ASCII prose, one Base64-like word of that size, or prose with
// letters and spaces beyond ASCII.
std::string bigText(Big kind) {
  std::string text;
  const std::string prose = kind == Big::otherProse ? "Der schöne Fuchs springt über den faulen Hund\u2003und schläft. "
                                                    : "The quick brown fox jumps over the lazy dog, then naps. ";
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; text.size() < 256 * 1024; ++i) {
    if (kind == Big::oneWord) {
      text += alphabet[(i * 37 + i / 64) % alphabet.size()];
    } else {
      text += prose;
    }
  }
  return text;
}

std::vector<ClipboardItem> history(std::int64_t count, Big kind) {
  std::vector<ClipboardItem> items;
  const std::string big = bigText(kind);
  for (std::int64_t n = 0; n < count; ++n) {
    ClipboardItem item;
    item.id = idFor(n);
    item.copiedAt = static_cast<double>(n);
    item.payload = ClipboardItem::Text{n >= count - 6 ? big : vantrel::bench::numbered("copy ", n)};
    items.push_back(std::move(item));
  }
  return items;
}

void BM_DeskClipsMake(benchmark::State& bench) {
  const auto items = history(bench.range(0), static_cast<Big>(bench.range(1)));
  const DeskClips::Thumb noThumb = [](const ClipboardItem&) { return std::optional<std::string>(); };
  for (auto _ : bench) {
    benchmark::DoNotOptimize(DeskClips::make(items, true, std::nullopt, DeskClips::limit, noThumb));
  }
}
BENCHMARK(BM_DeskClipsMake)
    ->Args({200, 0})
    ->Args({5000, 0})
    ->Args({200, 1})
    ->Args({5000, 1})
    ->Args({200, 2})
    ->Unit(benchmark::kMillisecond);

void BM_DeskNextCallChanges(benchmark::State& bench) {
  const Calendar calendar{.locale = "en_US", .timeZone = "Europe/Madrid"};
  const Date day = 1748815200;  // 2025-06-02 00:00 in Madrid
  DeskNextCall snapshot;
  for (int n = 0; n < 50; ++n) {
    const Date start = day + 7 * 3600 + n * 15 * 60;
    snapshot.events.push_back(
        DeskNextCall::Event{vantrel::bench::numbered("E", n), "Call", start, start + 10 * 60, "Join"});
  }
  for (auto _ : bench) benchmark::DoNotOptimize(snapshot.changes(day + 60, calendar));
}
BENCHMARK(BM_DeskNextCallChanges)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel
