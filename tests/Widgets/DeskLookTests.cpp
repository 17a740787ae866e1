// The five colour sets, the rule by which entry views pick one, the
// container background, and the drawn shapes of the call to-dos widget.
#include <gtest/gtest.h>

#include "VantrelCore/Vavud/VavudArt.hpp"
#include "VantrelWidgets/DeskLook.hpp"
#include "VantrelWidgets/DeskShapes.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/Render.hpp"

namespace vantrel {
namespace desk_look_tests {

using Kit::Color;

// Checks the widgets' appearance from the colour values up to rendered pixels. The expected
// colours are written out again here and not taken from DeskLook, so a changed value there fails a
// test. A look is made from a surface and two fading flags, and the entry views derive those flags
// from the rendering mode and colour scheme. The looks then feed the ground and the shapes, which
// are tested by laying them out for frames and tint marks, and by rendering them for the circle.
const Color kObsidian = Color::srgb(0.02, 0.024, 0.031);
const Color kBlue = Color::srgb(0.231, 0.576, 0.941);
const Color kNearBlack = Color::bytes(28, 28, 30);
const Color kWhite = Color::white();
const Color kNeeds = Color::srgb(0.941, 0.541, 0.141);
const Color kDone = Color::srgb(0.243, 0.812, 0.557);

// Black and dark glass differ in the card colour and the glass flag alone. The values are given by
// position, so a field added in the middle of DeskLook would shift all that follow.
DeskLook darkSet(Color card, bool glass) {
  return {card,          glass,         Color::srgb(0.918, 0.929, 0.953), Color::srgb(0.57, 0.61, 0.68),
          Color::srgb(0.38, 0.42, 0.48), kWhite.withOpacity(0.1), kBlue, kObsidian, std::nullopt, std::nullopt,
          kBlue,         kObsidian,     kNeeds,        kDone};
}

TEST(DeskLook, MakeGivesFiveColourSets) {
  const Color lightInk = Color::srgb(0.09, 0.1, 0.12);
  const DeskLook black = darkSet(kObsidian, false);
  const DeskLook darkGlass = darkSet(kObsidian.withOpacity(0.55), true);
  const DeskLook lightGlass{Color::gray(1, 0.6), true, lightInk, Color::srgb(0.33, 0.36, 0.42),
                            Color::srgb(0.52, 0.55, 0.6), lightInk.withOpacity(0.08), kBlue, kObsidian,
                            std::nullopt, std::nullopt, kBlue, kObsidian, kNeeds, kDone};
  // A faded look uses one ink at several strengths: even the needs and done colours become that
  // ink, so colour no longer tells those states apart. The two values that are absent in the
  // full-colour sets are filled in here.
  const DeskLook fadedLight{Color::gray(1, 0.36), false, kNearBlack, kNearBlack.withOpacity(0.7),
                            kNearBlack.withOpacity(0.5), kNearBlack.withOpacity(0.1), kNearBlack, kWhite,
                            kNearBlack.withOpacity(0.18), kNearBlack, kNearBlack, kWhite, kNearBlack, kNearBlack};
  const DeskLook fadedDark{Color::bytes(78, 80, 92, 0.34), false, kWhite, kWhite.withOpacity(0.7),
                           kWhite.withOpacity(0.5), kWhite.withOpacity(0.1), kWhite, kNearBlack,
                           kWhite.withOpacity(0.18), kWhite, kWhite, kNearBlack, kWhite, kWhite};
  struct Case {
    DeskSurface surface;
    bool faded;
    bool fadedDark;
    // Refers to the looks above, which outlive the table.
    const DeskLook& look;
  };
  // Light glass appears faded with both schemes and gets a different look each time, which shows
  // that the scheme alone decides there.
  const Case cases[] = {
      // In full colour the scheme is not read.
      {DeskSurface::black, false, false, black},
      {DeskSurface::black, false, true, black},
      {DeskSurface::darkGlass, false, false, darkGlass},
      {DeskSurface::darkGlass, false, true, darkGlass},
      {DeskSurface::lightGlass, false, false, lightGlass},
      {DeskSurface::lightGlass, false, true, lightGlass},
      // Faded, the surface is not read.
      {DeskSurface::black, true, false, fadedLight},
      {DeskSurface::lightGlass, true, false, fadedLight},
      {DeskSurface::darkGlass, true, true, fadedDark},
      {DeskSurface::lightGlass, true, true, fadedDark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(DeskSurfaces::rawValue(c.surface)) + (c.faded ? " faded" : "") +
                 (c.fadedDark ? " dark" : ""));
    EXPECT_EQ(DeskLook::make(c.surface, c.faded, c.fadedDark), c.look);
  }
}

TEST(DeskLook, EntryViewsPickTheLookFromSurfaceModeAndScheme) {
  using Kit::ColorScheme;
  using Kit::WidgetRenderingMode;
  struct Case {
    std::optional<DeskSurface> surface;
    WidgetRenderingMode mode;
    ColorScheme scheme;
    DeskLook look;
  };
  // A missing surface counts as black. Accented and vibrant modes both fade, so the dark glass row
  // may expect the look made from black: once faded, the surface has no effect.
  const Case cases[] = {
      {std::nullopt, WidgetRenderingMode::fullColor, ColorScheme::light, DeskLook::make(DeskSurface::black, false, false)},
      {DeskSurface::lightGlass, WidgetRenderingMode::fullColor, ColorScheme::dark,
       DeskLook::make(DeskSurface::lightGlass, false, false)},
      {DeskSurface::darkGlass, WidgetRenderingMode::accented, ColorScheme::light,
       DeskLook::make(DeskSurface::black, true, false)},
      {std::nullopt, WidgetRenderingMode::vibrant, ColorScheme::dark, DeskLook::make(DeskSurface::black, true, true)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeskLook::of(c.surface, {Kit::WidgetFamily::systemSmall, c.mode, c.scheme}), c.look);
  }
}

TEST(DeskGround, ShowsGlassOnlyUnderGlassLooks) {
  for (const DeskSurface surface : DeskSurfaces::all) {
    for (const bool faded : {false, true}) {
      // A glass surface loses its glass when faded, so the glass flag of the look is what counts,
      // not the surface.
      const DeskLook look = DeskLook::make(surface, faded, false);
      const Kit::Placed ground = Kit::layout(DeskGround::view(look), {{170}, {170}});
      EXPECT_EQ(ground.all(Kit::NodeKind::glass).size(), look.glass ? 1u : 0u);
      EXPECT_EQ(ground.frame, Rect::make(0, 0, 170, 170));
    }
  }
}

TEST(DeskShapes, CheckShapeReadsOnlyTheWidth) {
  Path expected;
  expected.move({5, 12.5}).line({10, 17.5}).line({19, 7});
  EXPECT_EQ(CheckShape::path(Rect::make(0, 0, 24, 24)), expected);
  EXPECT_EQ(CheckShape::path(Rect::make(0, 0, 24, 48)), expected);
  Path moved;
  // Width 48 doubles the 24-unit drawing, and the origin (2, 7) is added: (5, 12.5) becomes (5 * 2
  // + 2, 12.5 * 2 + 7) = (12, 32). The height of 10 is ignored, so the path runs below its
  // rectangle.
  moved.move({12, 32}).line({22, 42}).line({40, 21});
  EXPECT_EQ(CheckShape::path(Rect::make(2, 7, 48, 10)), moved);
}

TEST(DeskShapes, FramesAndMarks) {
  const DeskLook look = DeskLook::make(DeskSurface::black, false, false);
  const Kit::Placed mark = Kit::layout(TodoMark{look.accent, 14}.view());
  EXPECT_EQ(mark.frame.size, (Size{14, 14}));
  EXPECT_TRUE(mark.isAccentable());

  const Kit::Placed mascot = Kit::layout(Vavud{look, 64}.view());
  const Rect art = VavudArt::bounds();
  EXPECT_NEAR(mascot.frame.width(), 64, 1e-9);
  // Only the width is given; the height follows from the art's own proportions, with a tolerance
  // for the floating-point division.
  EXPECT_NEAR(mascot.frame.height(), 64 * art.height() / art.width(), 1e-9);
  EXPECT_TRUE(mascot.isAccessibilityHidden());
  EXPECT_FALSE(mascot.isAccentable());

  // Only the fill of a ticked circle keeps the tint.
  const Kit::Placed ticked = Kit::layout(TodoCircle{true, look, 24, 12}.view());
  EXPECT_EQ(ticked.frame.size, (Size{24, 24}));
  // Counts over all nested views, so a check that were tinted along with its circle would make
  // two.
  std::size_t accentable = 0;
  for (const Kit::Placed* p : ticked.descendants()) accentable += p->isAccentable() ? 1 : 0;
  EXPECT_EQ(accentable, 1u);
  const Kit::Placed open = Kit::layout(TodoCircle{false, look, 24, 12}.view());
  for (const Kit::Placed* p : open.descendants()) EXPECT_FALSE(p->isAccentable());
}

TEST(DeskShapes, AnOpenCircleIsARingInsideItsFrameAndATickedOneIsFilled) {
  const DeskLook look = DeskLook::make(DeskSurface::black, false, false);
  // At two pixels per point: the 1.5-point ring covers the outer three
  // pixels of the 48-pixel frame and nothing beyond.
  const Kit::Picture open = Kit::render(TodoCircle{false, look, 24, 12}.view());
  // Checked first, since the pixel positions below assume two pixels per point.
  ASSERT_EQ(open.pixelWidth(), 48);
  // Row 24 crosses the circle at its widest, where the ring meets the frame's left edge. The
  // limits stay below 255 to allow for softened edges.
  EXPECT_GT(open.pixel(0, 24).alpha, 200);
  EXPECT_GT(open.pixel(2, 24).alpha, 100);
  EXPECT_EQ(open.pixel(5, 24).alpha, 0);
  EXPECT_EQ(open.pixel(24, 24).alpha, 0);

  const Kit::Picture ticked = Kit::render(TodoCircle{true, look, 24, 12}.view());
  // Pixel 8 is 4 points in. The check is 12 points wide and centred in 24, so it is drawn at half
  // size from x = 6 and starts at 6 + 5 / 2 = 8.5 points.
  const Kit::Picture::Pixel accent = ticked.pixel(8, 24);  // inside the circle, beside the check
  // The accent in bytes: 0.231, 0.576 and 0.941 times 255 round to 59, 147 and 240.
  EXPECT_NEAR(accent.red, 59, 1);
  EXPECT_NEAR(accent.green, 147, 1);
  EXPECT_NEAR(accent.blue, 240, 1);
  EXPECT_EQ(accent.alpha, 255);
  // The check's corner, at (11, 14.75) points, is drawn in `on` (obsidian).
  const Kit::Picture::Pixel corner = ticked.pixel(22, 29);
  // The corner is (10, 17.5) halved and moved by 6, which gives the point above. Obsidian has a
  // blue of about 8 and the accent 240, so a value under 60 means the check was really drawn over
  // the fill.
  EXPECT_LT(corner.blue, 60);
  EXPECT_EQ(corner.alpha, 255);
}

}  // namespace desk_look_tests
}  // namespace vantrel
