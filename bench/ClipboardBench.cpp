// The clipboard history at its largest: 1,000 items, 50 of them texts of
// 256 KiB (13 MB of text). A search runs once per keystroke while the person
// types a six-letter word; each item's folded text is made once and kept, so
// a keystroke scans the folds and never refolds 13 MB (the first search after
// a load pays for the folding once). Saving and loading that history as
// "clipboard.json".
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.hpp"
#include "VantrelCore/Clipboard/ClipboardHistory.hpp"
#include "VantrelCore/Clipboard/ClipboardStore.hpp"
#include "VantrelCore/Platform/Crypto.hpp"

namespace {

using namespace vantrel;
namespace fs = std::filesystem;

constexpr int kItems = 1000;
constexpr int kLargeTexts = 50;
constexpr std::size_t kLargeBytes = 256 * 1024;
// Typed one letter at a time; it occurs in a few items only.
constexpr std::string_view kWord = "glyphs";

std::string words(std::mt19937& random, std::size_t bytes) {
  static const std::vector<std::string> vocabulary{"plan", "ship", "budget", "design", "review", "launch", "team",
                                                   "client", "report", "reunión", "café", "the", "we", "and",
                                                   "so", "roadmap", "notch", "island", "Übersicht", "naïve"};
  std::string text;
  while (text.size() < bytes) {
    text += vocabulary[random() % vocabulary.size()];
    text += random() % 12 == 0 ? "\n" : " ";
  }
  text.resize(text.rfind(' ', bytes - 1));  // cut between words, so the text stays valid UTF-8
  return text;
}

ClipboardItem item(int index, std::mt19937& random) {
  ClipboardItem out;
  out.id = Uuid::make();
  out.copiedAt = 1700000000 + index;
  out.copyCount = 1;
  out.sourceAppName = index % 3 == 0 ? "Safari" : "Notes";
  if (index % 20 == 0) {
    std::string text = words(random, kLargeBytes);
    if (index % 200 == 0) text.replace(text.size() / 2, kWord.size(), kWord);
    out.fingerprint = ClipboardItem::fingerprintForText(text);
    out.payload = ClipboardItem::Text{std::move(text)};
  } else if (index % 7 == 0) {
    out.payload = ClipboardItem::Image{Uuid::make() + ".png", 1920, 1080};
    out.fingerprint = "i:" + std::to_string(index);
  } else if (index % 11 == 0) {
    out.payload = ClipboardItem::File{"/home/me/Documents/Report " + std::to_string(index) + ".pdf"};
    out.fingerprint = "f:" + std::to_string(index);
  } else {
    std::string text = words(random, 40 + random() % 400);
    out.fingerprint = ClipboardItem::fingerprintForText(text);
    out.payload = ClipboardItem::Text{std::move(text)};
  }
  return out;
}

const std::vector<ClipboardItem>& items() {
  static const std::vector<ClipboardItem> all = [] {
    std::mt19937 random(7);
    std::vector<ClipboardItem> out;
    for (int i = 0; i < kItems; ++i) out.push_back(item(i, random));
    return out;
  }();
  return all;
}

// A history whose folds are made: the state after the first search.
const ClipboardHistory& searchedHistory() {
  static const ClipboardHistory history = [] {
    ClipboardHistory h(items());
    (void)h.matching("x");
    return h;
  }();
  return history;
}

// One search per keystroke of the word; the argument is the number of
// letters typed.
void BM_ClipboardSearchKeystroke(benchmark::State& state) {
  const ClipboardHistory& history = searchedHistory();
  const std::string query(kWord.substr(0, static_cast<std::size_t>(state.range(0))));
  std::size_t found = 0;
  for (auto _ : state) {
    const std::vector<const ClipboardItem*> matches = history.matching(query);
    found = matches.size();
    benchmark::DoNotOptimize(matches.data());
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_ClipboardSearchKeystroke)->DenseRange(0, static_cast<int>(kWord.size()))->Unit(benchmark::kMillisecond);

// The first search after a load folds every item once.
void BM_ClipboardFirstSearch(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const ClipboardHistory history(items());
    state.ResumeTiming();
    benchmark::DoNotOptimize(history.matching(kWord).size());
  }
}
BENCHMARK(BM_ClipboardFirstSearch)->Unit(benchmark::kMillisecond);

// A folder for the history file, removed when the program ends.
class StoreFolder {
 public:
  ClipboardStore store() const { return ClipboardStore(root_ / "clipboard.json"); }

 private:
  bench::TemporaryFolder root_{"vantrel-bench-clipboard"};
};

const StoreFolder& storeFolder() {
  static const StoreFolder folder;
  return folder;
}

// Without picture items: load would drop them, their files being absent.
const ClipboardHistory& storedHistory() {
  static const ClipboardHistory history =
      ClipboardHistory(items()).dropping([](const ClipboardItem& item) { return item.isImage(); });
  return history;
}

void BM_ClipboardStoreSave(benchmark::State& state) {
  const ClipboardStore store = storeFolder().store();
  for (auto _ : state) store.save(storedHistory());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(store.fileURL)));
}
BENCHMARK(BM_ClipboardStoreSave)->Unit(benchmark::kMillisecond);

void BM_ClipboardStoreLoad(benchmark::State& state) {
  const ClipboardStore store = storeFolder().store();
  store.save(storedHistory());
  std::size_t loaded = 0;
  for (auto _ : state) loaded = store.load().items().size();
  if (loaded != storedHistory().items().size()) state.SkipWithError("the history did not load whole");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(store.fileURL)));
}
BENCHMARK(BM_ClipboardStoreLoad)->Unit(benchmark::kMillisecond);

}  // namespace
