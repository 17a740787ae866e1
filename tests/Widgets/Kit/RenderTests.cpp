/*
 * Builds small view trees, renders them, and checks the result through pixels, PNG bytes and error
 * texts. A view first goes through layout, which gives it a frame in points, and then through
 * drawing, which multiplies points by the scale to get pixels, so a test that uses both units has
 * to convert. The tests that read single pixels draw at scale 1 to avoid that. A finished picture
 * can go back into a tree as an image, which is how the fit and fill cases get their source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/Render.hpp"
#include "VantrelWidgets/Kit/Thumbnails.hpp"

namespace vantrel::Kit {
namespace {

// At this scale a pixel's x and y equal its place in points, so expected positions follow from the
// frames alone.
const RenderOptions kOnePixelPerPoint{.scale = 1};

// Takes an area in pixels and stops at the first one with any alpha. Lower bounds are cut down and
// upper bounds rounded up, so pixels the area only partly covers count too: from 3.4 to 7.2 it
// scans rows 3 to 7.
bool anyInk(const Picture& picture, const Rect& area) {
  for (int y = static_cast<int>(area.minY()); y < static_cast<int>(std::ceil(area.maxY())); ++y) {
    for (int x = static_cast<int>(area.minX()); x < static_cast<int>(std::ceil(area.maxX())); ++x) {
      if (picture.pixel(x, y).alpha > 0) return true;
    }
  }
  return false;
}

// Runs from 0 for black to 765 for white. Alpha is left out, so the sum is meant for opaque
// pixels, as in the scenes below that stand on white.
int brightness(const Picture::Pixel& p) { return p.red + p.green + p.blue; }

TEST(KitRenderTest, ABoardRendersToAPngOfTwiceItsSize) {
  // Rendered ahead as a picture of its own, since the image below takes finished pixels and not a
  // view. It is square, so filling a 67 by 49 frame also exercises the overflow.
  const Picture thumb = render(color(LinearGradient::between(Color::bytes(91, 192, 235), Color::bytes(244, 211, 94),
                                                             UnitPoint::top(), UnitPoint::bottom()))
                                   .frame(120, 120));
  const View content =
      vstack({.spacing = 6, .horizontal = HorizontalAlignment::leading},
             {hstack({.spacing = 6},
                     {symbol("tray.full.fill", {.font = Font::system(11, FontWeight::semibold),
                                                .color = Color::srgb(0.231, 0.576, 0.941)})
                          .widgetAccentable(),
                      text("Shelf", {.font = Font::system(14, FontWeight::semibold), .lineLimit = 1}), spacer(4),
                      text("9 files", {.font = Font::system(11.5, FontWeight::medium), .lineLimit = 1})}),
              image(thumb, {.mode = ContentMode::fill}).frame(67, 49).clipShape(Shape::roundedRectangle(10)),
              strokeBorder(Shape::circle(), Color::white(), {.lineWidth = 1.5}).frame(24, 24),
              text("Nothing on the Shelf", {.font = Font::system(17, FontWeight::semibold), .uppercase = true}),
              glass().frame(60, 20).opacity(0.5)})
          .foreground(Color::white())
          .filling(Alignment::topLeading());
  const View card = content.padding(14)
                        .frame(170, 170)
                        .background(fill(Shape::roundedRectangle(22), Color::srgb(0.02, 0.024, 0.031)))
                        .shadow(Color::black().withOpacity(0.08), 10, 0, 4);
  const View board = hstack({.spacing = 24, .vertical = VerticalAlignment::top}, {card, card})
                         .padding(28)
                         .background(color(LinearGradient::between(Color::bytes(207, 226, 251),
                                                                   Color::bytes(234, 242, 253),
                                                                   UnitPoint::topLeading(), UnitPoint::bottomTrailing())));
  const Picture picture = render(board);
  const std::string png = picture.png();
  const auto size = Thumbnails::pngSize(png);
  ASSERT_TRUE(size.has_value());
  // Two cards of 170, the gap of 24 and padding of 28 on each side make 420 by 226 points, which
  // the default scale of 2 turns into 840 by 452 pixels. The shadows must not add to the size.
  EXPECT_EQ(*size, (Thumbnails::PngSize{2 * (170 * 2 + 24 + 56), 2 * (170 + 56)}));
  EXPECT_EQ(picture.size(), (Size{420, 226}));
}

TEST(KitRenderTest, MissingFontsAndSymbolsFallBack) {
  const RenderOptions options{.scale = 2, .fonts = {"No Such Sans", "No Such Mono", "No Such Icons"}};
  const View row = hstack({.spacing = 8}, {text("Agents", {.font = Font::system(14)}).tag("text"),
                                           symbol("terminal.fill", {.font = Font::system(14)}).tag("known"),
                                           symbol("no.such.symbol", {.font = Font::system(14)}).tag("unknown")});
  // Laid out with the same fonts as the options of the render, so the frames looked up here match
  // what is drawn.
  const Placed placed = layout(row, {}, options.fonts);
  const Picture picture = render(placed, options);
  for (const char* tag : {"text", "known", "unknown"}) {
    const Rect frame = placed.find(tag)->frame;
    // Frames are in points while the picture is drawn at scale 2, so the area is doubled to land
    // on the right pixels.
    const Rect pixels = Rect::make(frame.minX() * 2, frame.minY() * 2, frame.width() * 2, frame.height() * 2);
    EXPECT_TRUE(anyInk(picture, pixels)) << tag << " drew nothing";
  }
  // With the icon font present, an unknown name still draws its placeholder.
  const Picture withFont = render(symbol("no.such.symbol", {.font = Font::system(14)}));
  EXPECT_TRUE(anyInk(withFont, Rect{{0, 0}, {static_cast<double>(withFont.pixelWidth()),
                                               static_cast<double>(withFont.pixelHeight())}}));
}

TEST(KitRenderTest, SizesNoImageCanHoldBecomeClearErrors) {
  const double infinity = std::numeric_limits<double>::infinity();
  // The scale alone, not whole options, in the table: GCC 12 at -O2 misreads
  // the destruction of the font book's strings in an initializer list.
  struct Case {
    const char* name;
    View view;
    double scale;
    std::string message;
  };
  const View dot = color(Color::white());
  // Taken from default options, so that only the last row departs from the usual scale.
  const double scale = RenderOptions{}.scale;
  // The message shows which check refused the size: 20000 points at scale 2 ask for 40000 pixels
  // and fail when the canvas is made, while 1e12 points get a different text.
  const std::vector<Case> cases = {
      {"beyond the drawing library's limit", dot.frame(20000, 10), scale, "making the canvas: invalid value"},
      {"far beyond", dot.frame(1e12, 10), scale, "beyond what an image can hold"},
      {"infinite", dot.frame(infinity, 10), scale, "not a finite length"},
      {"no area", dot.frame(0, 10), scale, "no area"},
      {"nothing at all", View(), scale, "no area"},
      {"no scale", dot, 0, "scale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      render(c.view, {}, RenderOptions{.scale = c.scale});
      // Reached only if render returned; without it, a size accepted by mistake would pass
      // unnoticed.
      ADD_FAILURE() << "rendered";
    } catch (const RenderError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(KitRenderTest, ImagesFitOrFillTheirFrame) {
  const Picture wide = render(color(Color::srgb(1, 0, 0)).frame(40, 20), {}, kOnePixelPerPoint);
  ASSERT_EQ(wide.pixelWidth(), 40);
  const Picture::Pixel red{255, 0, 0, 255};
  struct Case {
    const char* name;
    View view;
    int x, y;
    Picture::Pixel expected;
  };
  // The source is 40 by 20. Fitted into 40 by 40 it keeps its size and covers rows 10 to 29, so
  // row 2 stays clear; filling doubles it to 80 by 40, so even the corner is red. The circle has
  // radius 20 around the middle, which leaves pixel 1, 1 outside.
  const std::vector<Case> cases = {
      {"fit: centred", image(wide, {.mode = ContentMode::fit}).frame(40, 40), 20, 20, red},
      {"fit: bands above and below", image(wide, {.mode = ContentMode::fit}).frame(40, 40), 20, 2, {}},
      {"fill: covers the frame", image(wide, {.mode = ContentMode::fill}).frame(40, 40), 2, 2, red},
      {"fill, clipped to a circle: corner", image(wide, {.mode = ContentMode::fill}).frame(40, 40).clipShape(Shape::circle()),
       1, 1, {}},
      {"fill, clipped to a circle: centre", image(wide, {.mode = ContentMode::fill}).frame(40, 40).clipShape(Shape::circle()),
       20, 20, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(render(c.view, {}, kOnePixelPerPoint).pixel(c.x, c.y), c.expected);
  }
  // A picture made at scale 2 keeps its size in points when drawn at its own size.
  const Picture sharp = render(color(Color::white()).frame(30, 12));
  // The picture holds 60 by 24 pixels; its own scale of 2 has to be divided out again to give 30
  // by 12 points.
  EXPECT_EQ(layout(image(sharp, {.resizable = false})).frame.size, (Size{30, 12}));
}

TEST(KitRenderTest, ShadowFallsInItsOffsetDirection) {
  // The shadow is moved 8 points down, so before blurring it spans rows 38 to 78. Row 73 lies
  // within that span, while row 27 is 11 above it.
  const View scene = zstack({}, {color(Color::white()).frame(100, 100),
                                 color(Color::black()).frame(40, 40).shadow(Color::black().withOpacity(0.5), 6, 0, 8)});
  const Picture picture = render(scene, {}, kOnePixelPerPoint);
  // The card spans 30 to 70; three points outside its bottom and top edges.
  const int below = brightness(picture.pixel(50, 73));
  const int above = brightness(picture.pixel(50, 27));
  EXPECT_LT(below, above);
  EXPECT_LT(below, 3 * 255);
  EXPECT_EQ(brightness(picture.pixel(50, 97)), 3 * 255);  // beyond the blur
}

TEST(KitRenderTest, StrokeInsideStaysWithinTheFrame) {
  auto scene = [](bool inside) {
    // A width of 4 centred on the outline reaches 2 points outside the frame, to 6, and so covers
    // pixel 7. Drawn inside, it starts at 8 and leaves pixel 7 white.
    const View ring = inside ? strokeBorder(Shape::circle(), Color::black(), {.lineWidth = 4})
                             : stroke(Shape::circle(), Color::black(), {.lineWidth = 4});
    return zstack({}, {color(Color::white()).frame(40, 40), ring.frame(24, 24)});
  };
  // The ring's frame spans 8 to 32; the pixel just left of it, on the middle row.
  EXPECT_EQ(brightness(render(scene(true), {}, kOnePixelPerPoint).pixel(7, 20)), 3 * 255);
  EXPECT_LT(brightness(render(scene(false), {}, kOnePixelPerPoint).pixel(7, 20)), 3 * 255);
  // Proves the inside ring is drawn at all; otherwise an empty scene would satisfy the first
  // check.
  EXPECT_LT(brightness(render(scene(true), {}, kOnePixelPerPoint).pixel(8, 20)), 3 * 255);
}

}  // namespace
}  // namespace vantrel::Kit
