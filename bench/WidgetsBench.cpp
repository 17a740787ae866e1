// One call to-dos entry laid out and drawn in each size, as the widget
// service draws every entry of a timeline: keep one well under 20 ms.
#include <benchmark/benchmark.h>

#include "VantrelWidgets/CallTodosWidget.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/Render.hpp"

namespace {

using namespace vantrel;

const Calendar kWidgetsBenchCalendar{.locale = "en_US", .timeZone = "Europe/Madrid"};
constexpr Date kWidgetsBenchNow = 1748849400;  // 2025-06-02T09:30:00+02:00

struct WidgetFrame {
  Kit::WidgetFamily family;
  double width, height;
};
constexpr WidgetFrame kWidgetFrames[] = {{Kit::WidgetFamily::systemSmall, 170, 170},
                                         {Kit::WidgetFamily::systemMedium, 364, 170},
                                         {Kit::WidgetFamily::systemLarge, 364, 382}};

// The entry's content on its ground, with the widget's margins.
Kit::View drawnEntry(const WidgetFrame& frame) {
  const DeskEntry entry = DeskProvider::placeholder(kWidgetsBenchNow, kWidgetsBenchCalendar);
  const Kit::WidgetContent content =
      CallTodosEntryView{entry, {frame.family, Kit::WidgetRenderingMode::fullColor, Kit::ColorScheme::dark}}.body(
          kWidgetsBenchCalendar);
  return content.content.padding(16).frame(frame.width, frame.height).background(content.containerBackground);
}

void BM_CallTodosEntryLayout(benchmark::State& state) {
  const WidgetFrame& frame = kWidgetFrames[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(Kit::layout(drawnEntry(frame)));
}
BENCHMARK(BM_CallTodosEntryLayout)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_CallTodosEntryLayoutAndRender(benchmark::State& state) {
  const WidgetFrame& frame = kWidgetFrames[state.range(0)];
  for (auto _ : state) {
    const Kit::Picture picture = Kit::render(drawnEntry(frame));
    benchmark::DoNotOptimize(picture.pixel(0, 0));
  }
}
BENCHMARK(BM_CallTodosEntryLayoutAndRender)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
