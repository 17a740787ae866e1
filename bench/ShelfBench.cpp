// The shelf's per-gesture costs: a selection box applied on every pointer
// move over a long shelf (should grow linearly with the names), and the
// output names of a drop of many files of one name into a crowded folder.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "VantrelCore/Clipboard/DropNames.hpp"
#include "VantrelCore/Clipboard/ShelfSelection.hpp"

namespace vantrel {
namespace {

std::vector<std::string> shelfNames(std::int64_t count) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) names.push_back("Screenshot " + std::to_string(100000 + i) + ".png");
  return names;
}

// A toggle box over N names that grows by one row per pointer move, applied
// to a saved selection of every third file. Items are pointer moves.
void BM_ShelfBoxPerPointerMove(benchmark::State& bench) {
  const std::int64_t count = bench.range(0);
  const auto names = shelfNames(count);
  std::set<std::string> start;
  for (std::size_t i = 0; i < names.size(); i += 3) start.insert(names[i]);
  ShelfSelection selection;
  selection.selected = start;
  std::set<std::string> box;
  std::size_t edge = 0;
  for (auto _ : bench) {
    if (edge == names.size()) {
      box.clear();
      edge = 0;
    }
    box.insert(names[edge++]);
    selection.boxed(box, start, names, ShelfSelection::Modifier::toggle);
    benchmark::DoNotOptimize(selection.anchor);
  }
  bench.SetItemsProcessed(bench.iterations());
  bench.SetComplexityN(count);
}
BENCHMARK(BM_ShelfBoxPerPointerMove)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN);

// 200 dropped files all named "Photo.heic" made into PNGs, against a folder
// that already holds "Photo.png" and "Photo 2.png" up to "Photo 1000.png".
void BM_DropNamesOfOneNameIntoACrowdedShelf(benchmark::State& bench) {
  const std::vector<std::string> dropped(200, "Photo.heic");
  std::set<std::string> existing = {"Photo.png"};
  for (int i = 2; i <= 1000; ++i) existing.insert("Photo " + std::to_string(i) + ".png");
  const DropChoice choice = DropChoice::Picture{PictureFormat::png};
  for (auto _ : bench) {
    benchmark::DoNotOptimize(DropNames::names(dropped, choice, existing, std::nullopt, "jpg"));
  }
  bench.SetItemsProcessed(bench.iterations() * static_cast<std::int64_t>(dropped.size()));
}
BENCHMARK(BM_DropNamesOfOneNameIntoACrowdedShelf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel
