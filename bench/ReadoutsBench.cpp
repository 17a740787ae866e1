// Audio taps deliver a buffer every few milliseconds on the audio thread:
// gathering one second of 48 kHz samples into frames must take a tiny part of
// that second, with no allocation per buffer. The mix panel sorts every app
// that plays sound whenever the list changes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "VantrelCore/Audio/AppMix.hpp"
#include "VantrelCore/Audio/PlaybackTap.hpp"

// Counts every allocation of the program, so that a benchmark can tell that
// its loop makes none.
namespace {
std::atomic<std::uint64_t> allocationCount{0};
}

// Out of line, so that the compiler never pairs a call site's `new` with the
// `free` inside. The nothrow form (std::stable_sort's buffer) is replaced too:
// left to the runtime, its memory came back through the `delete` here, which
// AddressSanitizer reports as operator new freed by free.
[[gnu::noinline]] void* operator new(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace vantrel {
namespace {

constexpr std::int64_t sampleRate = 48000;

void BM_FrameAccumulatorAppend(benchmark::State& state) {
  const std::int64_t bufferLength = state.range(0);
  std::vector<float> buffer(static_cast<std::size_t>(bufferLength));
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<float>(i % 64) / 64.0f;
  FrameAccumulator frames(1024);
  double energy = 0;
  const auto onFrame = [&energy](std::span<const float> frame) { energy += frame[0] + frame[frame.size() - 1]; };
  const std::uint64_t before = allocationCount.load();
  for (auto _ : state) {
    // One second of audio, buffer by buffer.
    for (std::int64_t done = 0; done < sampleRate; done += bufferLength) {
      const float* samples = buffer.data();
      frames.append(std::min(bufferLength, sampleRate - done), [samples](std::int64_t i) { return samples[i]; },
                    onFrame);
    }
    benchmark::DoNotOptimize(energy);
  }
  const std::uint64_t allocations = allocationCount.load() - before;
  state.counters["allocations"] = static_cast<double>(allocations);
  // Seconds of audio gathered per second of work.
  state.counters["xRealTime"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.SetItemsProcessed(state.iterations() * sampleRate);
  if (allocations != 0) state.SkipWithError("appending allocated");
}
BENCHMARK(BM_FrameAccumulatorAppend)->Arg(256)->Arg(1024);

void BM_AppMixRows(benchmark::State& state) {
  std::vector<AudibleApp> apps;
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string((i * 37) % 200);
    apps.emplace_back("com.example.app" + n, std::vector<std::int32_t>{1000 + i, 2000 + i},
                      (i % 3 == 0 ? "app " : i % 3 == 1 ? "App " : "\u00C4pp ") + n);
  }
  const std::optional<std::string> playing = "com.example.app150";
  for (auto _ : state) {
    auto rows = AppMix::rows(apps, playing, 12, "en_US");
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_AppMixRows);

}  // namespace
}  // namespace vantrel
