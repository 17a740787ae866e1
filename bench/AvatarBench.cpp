// The host draws avatars for whole lists at once (sessions, people of a
// call): a figure and its palette for 10,000 names must stay quick. The
// palette's contrast search is the costly part.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VantrelCore/Blobatar/Blobatar.hpp"
#include "VantrelCore/Blobatar/BlobatarColours.hpp"

namespace vantrel {
namespace {

// Names in several scripts, most of them ASCII as in real lists.
const std::vector<std::string>& names() {
  static const std::vector<std::string> list = [] {
    const std::vector<std::string> stems = {"Ada Lovelace", "grace", "Jos\xC3\xA9 Mar\xC3\xAD" "a", "\xC5\x81ukasz",
                                            "\xD0\xAE\xD0\xBB\xD0\xB8\xD1\x8F", "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x8D",
                                            "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF", "claude-code session"};
    std::vector<std::string> out;
    out.reserve(10000);
    for (int i = 0; i < 10000; ++i) out.push_back(stems[i % stems.size()] + " " + std::to_string(i));
    return out;
  }();
  return list;
}

void BM_FigureAndPaletteForTenThousandNames(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& name : names()) {
      benchmark::DoNotOptimize(Blobatar::face(name));
      benchmark::DoNotOptimize(Blobatar::palette(name));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names().size()));
}
BENCHMARK(BM_FigureAndPaletteForTenThousandNames)->Unit(benchmark::kMillisecond);

void BM_FigureForTenThousandNames(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& name : names()) benchmark::DoNotOptimize(Blobatar::face(name));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names().size()));
}
BENCHMARK(BM_FigureForTenThousandNames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel
