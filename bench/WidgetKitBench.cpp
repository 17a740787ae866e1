/*
 * Times one synthetic board of three to-do cards through layout, through layout with drawing, and
 * through PNG encoding alone. The view helpers nest: a header and rows make a list, a list is
 * wrapped in a card, and three cards make the board. Each benchmark builds its input before its
 * loop, so building the views is not timed, and adds the process's peak memory as a counter once
 * the loop is done.
 */
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/Render.hpp"

namespace {

using namespace vantrel;
using namespace vantrel::Kit;

const Color kInk = Color::srgb(0.918, 0.929, 0.953);
const Color kInk2 = Color::srgb(0.57, 0.61, 0.68);
const Color kAccent = Color::srgb(0.231, 0.576, 0.941);
const Color kCard = Color::srgb(0.02, 0.024, 0.031);

View header(const std::string& title, double size) {
  return hstack({.spacing = 6},
                {symbol("checkmark", {.font = Font::system(size), .color = kAccent}).widgetAccentable(),
                 text(title, {.font = Font::system(size, FontWeight::semibold), .lineLimit = 1}), spacer(4),
                 text("3 left", {.font = Font::system(12, FontWeight::regular, FontDesign::monospaced), .color = kInk2,
                                 .lineLimit = 1})});
}

View row(const std::string& todo, const std::string& call, bool done) {
  // Both forms of the circle get the same 22 by 22 frame below, so a ticked row and an open one
  // take the same room.
  const View circle = done ? fill(Shape::circle(), kAccent).widgetAccentable()
                           : strokeBorder(Shape::circle(), kInk2, {.lineWidth = 1.5});
  return hstack({.spacing = 8},
                {button(0, circle.frame(22, 22), done ? "Untick" : "Tick"),
                 text(todo, {.font = Font::system(13, FontWeight::medium), .color = done ? kInk2 : kInk, .lineLimit = 1}),
                 spacer(8), text(call, {.font = Font::system(11), .color = kInk2, .lineLimit = 1}).layoutPriority(-1)})
      .frame(std::nullopt, 30);
}

View list(const std::string& title, int rows) {
  std::vector<View> children{header(title, 14)};
  const char* todos[] = {"Book the room for Tuesday's review", "Send Ferrow the revised proposal",
                         "Share the recording with the team", "Ask Tamsin for the budget numbers",
                         "Update the welcome email copy"};
  // Titles repeat after five rows, and every third row is ticked: with 5 rows only the third is,
  // with 2 rows none.
  for (int i = 0; i < rows; ++i) children.push_back(row(todos[i % 5], "Design review", i % 3 == 2));
  return vstack({.spacing = 4, .horizontal = HorizontalAlignment::leading}, std::move(children))
      .foreground(kInk)
      .filling(Alignment::topLeading());
}

View card(const View& content, double width, double height, double padding) {
  // Padding goes on before the frame and so comes out of the card's own size: a width of 170 with
  // 14 on each side leaves 142 for the content.
  return content.padding(padding)
      .frame(width, height)
      .background(fill(Shape::roundedRectangle(22), kCard))
      .shadow(Color::black().withOpacity(0.08), 10, 0, 4);
}

// A board of the call to-dos widget's three sizes: 994 by 436 points.
View board() {
  // Width is 170 + 360 + 360, two gaps of 24 and 28 on either side, 994; height is the tallest
  // card's 380 plus twice 28, 436.
  return hstack({.spacing = 24, .vertical = VerticalAlignment::top},
                {card(list("To-dos", 2), 170, 170, 14), card(list("Today's calls", 3), 360, 170, 16),
                 card(list("Call to-dos", 5), 360, 380, 18)})
      .padding(28)
      .background(color(LinearGradient::between(Color::bytes(43, 56, 102), Color::bytes(62, 76, 128),
                                                 UnitPoint::topLeading(), UnitPoint::bottomTrailing())));
}

void reportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in KiB and is the peak of the whole process so far, so benchmarks that
  // ran earlier count in it too.
  state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
}

void BM_BoardLayout(benchmark::State& state) {
  const View view = board();
  for (auto _ : state) benchmark::DoNotOptimize(layout(view));
  reportPeakMemory(state);
}
BENCHMARK(BM_BoardLayout)->Unit(benchmark::kMillisecond);

void BM_BoardLayoutAndRenderAtScale2(benchmark::State& state) {
  const View view = board();
  for (auto _ : state) {
    const Picture picture = render(view);
    benchmark::DoNotOptimize(picture.pixel(0, 0));
  }
  reportPeakMemory(state);
}
BENCHMARK(BM_BoardLayoutAndRenderAtScale2)->Unit(benchmark::kMillisecond);

void BM_BoardToPng(benchmark::State& state) {
  // Drawn once outside the loop, so only the encoding is timed, though the peak memory still
  // includes the drawing.
  const Picture picture = render(board());
  for (auto _ : state) benchmark::DoNotOptimize(picture.png());
  reportPeakMemory(state);
}
BENCHMARK(BM_BoardToPng)->Unit(benchmark::kMillisecond);

}  // namespace
