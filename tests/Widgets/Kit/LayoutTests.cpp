/*
 * Checks the sizes and positions that layout gives to small trees of views. A test builds a View,
 * hands it to layout with a proposed size or with none, and reads the resulting Placed tree,
 * looking nodes up by tag or by kind. Frames are in the root's coordinates, however deep a node
 * sits. The lookups give pointers into that tree, so the root must stay alive while they are used.
 * Fixed shapes are checked against exact numbers, while text, whose size depends on the font, is
 * mostly checked by comparing one measurement with another.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>

#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/View.hpp"

namespace vantrel::Kit {
namespace {

// Positions are sums and shares of doubles, so they are compared within this margin; the tests use
// exact equality only where they expect no rounding.
constexpr double kTolerance = 1e-6;

// Takes a null node as a plain failure, so the result of a lookup can be passed straight in. The
// ASSERT leaves only this helper: the calling test goes on with its next check.
void expectFrame(const Placed* p, const Rect& expected) {
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->frame.minX(), expected.minX(), kTolerance);
  EXPECT_NEAR(p->frame.minY(), expected.minY(), kTolerance);
  EXPECT_NEAR(p->frame.width(), expected.width(), kTolerance);
  EXPECT_NEAR(p->frame.height(), expected.height(), kTolerance);
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. On a missing tag it
// records the failure and still returns null, so a caller that dereferences the result at once
// relies on the tag being there.
const Placed* found(const Placed& root, std::string_view tag) {
  const Placed* p = root.find(tag);
  EXPECT_NE(p, nullptr) << "no node tagged " << tag;
  return p;
}

// A card as the widget pictures build one: content padded, framed to the
// card's size, on a rounded background with a soft shadow.
View card(std::string tag, double width, double height, double padding) {
  // The spacer takes the height left between the two texts, and filling makes the column claim the
  // whole room it is offered; together they pin the first text to the top and the second to the
  // bottom.
  const View content =
      vstack({.spacing = 4, .horizontal = HorizontalAlignment::leading},
             {text("Call to-dos", {.font = Font::system(14, FontWeight::semibold), .lineLimit = 1}), spacer(0),
              text("Nothing yet", {.font = Font::system(12), .lineLimit = 3})})
          .filling(Alignment::topLeading());
  // The order matters. Padding comes before the frame, so it is taken out of the card's size: 360
  // by 170 with padding 16 leaves 328 by 138 for the content. The shadow adds nothing to the frame
  // the tests expect.
  return content.padding(padding)
      .frame(width, height)
      .background(fill(Shape::roundedRectangle(22), Color::black()))
      .shadow(Color::black().withOpacity(0.08), 10, 0, 4)
      .tag(std::move(tag));
}

// The background comes after the padding, so the gradient also covers the margin of 28 around the
// cards.
View board(std::vector<View> cards) {
  return hstack({.spacing = 24, .vertical = VerticalAlignment::top}, std::move(cards))
      .padding(28)
      .background(color(LinearGradient::between(Color::bytes(43, 56, 102), Color::bytes(62, 76, 128),
                                                 UnitPoint::topLeading(), UnitPoint::bottomTrailing())));
}

// With no proposal, the board's size must follow from its cards, the gaps of 24 and the margin of
// 28 alone.
TEST(KitLayoutTest, BoardsOfFixedCardsTakeTheirNaturalSize) {
  struct Case {
    const char* name;
    View board;
    Size size;
    std::vector<std::pair<std::string, Rect>> cards;
  };
  // The column is as wide as its wider card, 360, and 170 + 24 + 170 = 364 high. That is less than
  // the large card's 380, so the large card still sets the board's height.
  const auto column = [] {
    return vstack({.spacing = 24, .horizontal = HorizontalAlignment::leading},
                  {card("small", 170, 170, 14), card("medium", 360, 170, 16)});
  };
  // Three in a row: 28 + 170 + 24 puts medium at 222, 222 + 360 + 24 puts large at 606, and 606 +
  // 360 + 28 gives the width 994; the height is 380 + 2 * 28 = 436. With the column, large starts
  // at 28 + 360 + 24 = 412 and the width is 412 + 360 + 28 = 800.
  const std::vector<Case> cases = {
      {"three side by side",
       board({card("small", 170, 170, 14), card("medium", 360, 170, 16), card("large", 360, 380, 18)}),
       {994, 436},
       {{"small", Rect::make(28, 28, 170, 170)},
        {"medium", Rect::make(222, 28, 360, 170)},
        {"large", Rect::make(606, 28, 360, 380)}}},
      {"small above medium, then large",
       board({column(), card("large", 360, 380, 18)}),
       {800, 436},
       {{"small", Rect::make(28, 28, 170, 170)},
        {"medium", Rect::make(28, 222, 360, 170)},
        {"large", Rect::make(412, 28, 360, 380)}}},
      {"two side by side",
       board({card("small", 170, 170, 14), card("medium", 360, 170, 16)}),
       {610, 226},
       {{"small", Rect::make(28, 28, 170, 170)}, {"medium", Rect::make(222, 28, 360, 170)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Placed root = layout(c.board);
    EXPECT_EQ(root.frame, (Rect{{0, 0}, c.size}));
    for (const auto& [tag, frame] : c.cards) expectFrame(found(root, tag), frame);
    // The background layer spans the whole board.
    ASSERT_EQ(root.children.size(), 2u);
    // A background node holds its content as the first child and the background layer as the
    // second; the size check above guards this index.
    EXPECT_EQ(root.children[1].frame, root.frame);
  }
}

TEST(KitLayoutTest, CardContentSitsInsideItsPadding) {
  const Placed root = layout(card("card", 360, 170, 16));
  // From here on the name card means the placed node and hides the helper function of the same
  // name.
  const Placed* card = found(root, "card");
  // Content fills the card less its padding, its texts pinned top and bottom by the spacer.
  const auto texts = card->all(NodeKind::text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NEAR(texts[0]->frame.minX(), 16, kTolerance);
  EXPECT_NEAR(texts[0]->frame.minY(), 16, kTolerance);
  // The bottom edge is checked rather than the top, because the text's height depends on the font:
  // 170 - 16 = 154.
  EXPECT_NEAR(texts[1]->frame.maxY(), 170 - 16, kTolerance);
}

TEST(KitLayoutTest, EqualShareSlotsAndTheTwoByTwoGrid) {
  // Four slots in a row of 380 with spacing 10: each takes 87.5, filled or not.
  const View slot = color(Color::clear()).filling();
  // Filling makes the text as flexible as the empty slot. Without it a text keeps to its own width
  // and the four shares would not come out equal.
  const View filled = text("Beach day.jpg", {.lineLimit = 1}).filling(Alignment::topLeading());
  const Placed row = layout(hstack({.spacing = 10, .vertical = VerticalAlignment::top},
                                   {filled.tag("0"), filled.tag("1"), slot.tag("2"), slot.tag("3")}),
                            {380, 170});
  // The shares are (380 - 3 * 10) / 4 = 87.5, so a slot starts 87.5 + 10 = 97.5 after the one
  // before it; the last runs from 292.5 to 380.
  for (int i = 0; i < 4; ++i) {
    expectFrame(found(row, std::to_string(i)), Rect::make(97.5 * i, 0, 87.5, 170));
  }

  // A 2 by 2 grid in 142 by 106, spacing 8: cells of 67 by 49; a missing cell leaves its place empty.
  const View tile = fill(Shape::roundedRectangle(10), Color::white());
  const Placed g = layout(grid({.horizontalSpacing = 8, .verticalSpacing = 8},
                               {{tile.tag("a"), tile.tag("b")}, {tile.tag("c")}}),
                          {142, 106});
  // Cells are (142 - 8) / 2 = 67 wide and (106 - 8) / 2 = 49 high, so the second column starts at
  // 67 + 8 = 75 and the second row at 49 + 8 = 57. The short second row must not let "c" widen
  // into the empty place.
  expectFrame(found(g, "a"), Rect::make(0, 0, 67, 49));
  expectFrame(found(g, "b"), Rect::make(75, 0, 67, 49));
  expectFrame(found(g, "c"), Rect::make(0, 57, 67, 49));
  EXPECT_EQ(g.frame.size, (Size{142, 106}));
}

TEST(KitLayoutTest, SpacersPushAndKeepTheirMinimum) {
  const TextStyle style{.font = Font::system(12), .lineLimit = 1};
  // Leading spacer in a column: the texts sit at the bottom.
  const Placed column = layout(
      vstack({.spacing = 4, .horizontal = HorizontalAlignment::leading},
             {spacer(0), text("Title", style).tag("title"), text("Line", style).tag("line")})
          .frame(200, 150, Alignment::topLeading()),
      {});
  const Placed* line = found(column, "line");
  const Placed* title = found(column, "title");
  // The line must end at the frame's bottom, 150, and the title must end one gap of 4 above it; so
  // the spacer took the slack and the gap between the texts did not grow.
  EXPECT_NEAR(line->frame.maxY(), 150, kTolerance);
  EXPECT_NEAR(title->frame.maxY() + 4, line->frame.minY(), kTolerance);

  // A header row: mark, title, spacer of at least 4, trailing text at the far edge.
  const Placed header = layout(hstack({.spacing = 6},
                                      {fill(Shape::circle(), Color::white()).frame(14, 14),
                                       text("Agents", style).tag("title"), spacer(4),
                                       text("2 need you", style).tag("count")}),
                               {300, std::nullopt});
  // Only the width is proposed, and the spacer is the part that can stretch, so it pushes the
  // count to the right edge at 300.
  EXPECT_NEAR(found(header, "count")->frame.maxX(), 300, kTolerance);
  const auto gaps = header.all(NodeKind::spacer);
  ASSERT_EQ(gaps.size(), 1u);
  // Strictly more than the minimum of 4 shows that the spacer really took up spare width here.
  EXPECT_GT(gaps[0]->frame.width(), 4);

  // With no room, the spacer still keeps its minimum and the text gives way.
  const Placed tight = layout(hstack({.spacing = 0}, {text("A rather long title that cannot fit", style).tag("title"),
                                                       spacer(8), color(Color::white()).frame(20, 10)}),
                              {100, std::nullopt});
  EXPECT_NEAR(tight.all(NodeKind::spacer)[0]->frame.width(), 8, kTolerance);
  EXPECT_TRUE(found(tight, "title")->text->truncated);
  // The title gets what the rigid parts leave: 100 - 8 for the spacer - 20 for the box = 72. It is
  // cut to exactly that width, not merely to something that fits.
  EXPECT_NEAR(found(tight, "title")->frame.width(), 72, kTolerance);
}

// Compares the same row at different widths and priorities, to tell a cut caused by priority from
// one caused by flexibility.
TEST(KitLayoutTest, LowerLayoutPriorityGivesUpItsRoomFirst) {
  const TextStyle title{.font = Font::system(13, FontWeight::medium), .lineLimit = 1};
  const TextStyle call{.font = Font::system(11), .lineLimit = 1};
  // Only the call's priority varies. The title sets none, which counts as 0: passing 0 makes the
  // two equal and -1 puts the call below the title.
  auto row = [&](double callPriority) {
    return hstack({.spacing = 8},
                  {fill(Shape::circle(), Color::white()).frame(22, 22),
                   text("Send Ferrow the revised proposal", title).tag("title"), spacer(8),
                   text("Client call", call).layoutPriority(callPriority).tag("call")});
  };
  struct Case {
    const char* name;
    double width;
    double callPriority;
    bool titleCut;
    bool callCut;
  };
  // The last two cases share the width 290, so the priority alone decides which text is cut: with
  // -1 the title is served first and the call loses letters, with 0 it is the other way round.
  const std::vector<Case> cases = {
      {"room for both", 400, -1, false, false},
      {"tight: the lower priority is cut, the title kept", 290, -1, false, true},
      {"tight with equal priority: the less flexible call is served first", 290, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Placed root = layout(row(c.callPriority), {c.width, 30});
    EXPECT_EQ(found(root, "title")->text->truncated, c.titleCut);
    EXPECT_EQ(found(root, "call")->text->truncated, c.callCut);
    // Cutting a text is not enough by itself: the row and its last item must also end within the
    // proposed width.
    EXPECT_LE(root.frame.width(), c.width + kTolerance);
    EXPECT_LE(found(root, "call")->frame.maxX(), c.width + kTolerance);
  }
}

TEST(KitLayoutTest, TextLinesEllipsisShrinkAndCapitals) {
  const std::string sentence = "Start Claude Code or Codex in a terminal and it shows up here.";
  // Returns a copy of the text's measurements, because the placed tree they belong to is gone once
  // the lambda returns.
  auto fitOf = [](const View& v, ProposedSize p) {
    const Placed root = layout(v.tag("t"), p);
    return *root.find("t")->text;
  };
  // The three fits share sentence, font and width and differ only in the line limit, so any
  // difference in height or cutting comes from the limit.
  const TextFit free = fitOf(text(sentence, {.font = Font::system(12)}), {120, std::nullopt});
  const TextFit two = fitOf(text(sentence, {.font = Font::system(12), .lineLimit = 2}), {120, std::nullopt});
  const TextFit one = fitOf(text(sentence, {.font = Font::system(12), .lineLimit = 1}), {120, std::nullopt});
  EXPECT_FALSE(free.truncated);
  EXPECT_TRUE(two.truncated);
  EXPECT_TRUE(one.truncated);
  EXPECT_GT(free.size.height, two.size.height);
  // The margin of half a point leaves room for rounding of line heights.
  EXPECT_NEAR(two.size.height, 2 * one.size.height, 0.5);
  EXPECT_LE(free.size.width, 120 + kTolerance);

  // The room's height limits the lines too.
  const TextFit low = fitOf(text(sentence, {.font = Font::system(12)}), {120, one.size.height * 1.5});
  // A room of 1.5 lines holds one whole line, so the text is cut to one line though it sets no
  // limit; half a line is never shown.
  EXPECT_TRUE(low.truncated);
  EXPECT_NEAR(low.size.height, one.size.height, 0.5);

  // Shrink to fit: a little too wide shrinks without cutting; far too wide
  // stops at the floor and is cut.
  const TextStyle countdown{.font = Font::system(22, FontWeight::medium, FontDesign::monospaced), .tracking = -0.6,
                            .lineLimit = 1, .minimumScaleFactor = 0.7};
  // Measured with no proposal, this is the unshrunk width. The rooms below are fractions of it, so
  // the cases hold whatever the font's metrics are.
  const double natural = fitOf(text("in 45 min", countdown), {}).size.width;
  // A room of 0.85 lies above the floor of 0.7, so scaling alone is enough. The room of 0.4
  // further down lies below it, so the scale stops at 0.7 and the rest must be cut.
  const TextFit shrunk = fitOf(text("in 45 min", countdown), {natural * 0.85, std::nullopt});
  EXPECT_FALSE(shrunk.truncated);
  EXPECT_LT(shrunk.scale, 1);
  EXPECT_GE(shrunk.scale, 0.7);
  EXPECT_LE(shrunk.size.width, natural * 0.85 + kTolerance);
  const TextFit floor = fitOf(text("in 45 min", countdown), {natural * 0.4, std::nullopt});
  EXPECT_TRUE(floor.truncated);
  EXPECT_DOUBLE_EQ(floor.scale, 0.7);

  // Capitals are what is shown; tracking narrows the text.
  EXPECT_EQ(fitOf(text("then", {.uppercase = true}), {}).shown, "THEN");
  // Seven digits with negative tracking must measure narrower than the same digits without it, so
  // tracking has to count in the measured size and not only in the drawing.
  EXPECT_LT(fitOf(text("1234567", {.tracking = -1.7}), {}).size.width, fitOf(text("1234567", {}), {}).size.width);
}

// A monospaced tail: narrow letters after the offset take the monospaced
// design's wider cells, those before keep the default design; an offset past
// the end changes nothing.
TEST(KitLayoutTest, MonospacedTailTakesTheMonospacedDesign) {
  // Eight letters, a space and eight letters: offset 9 is the first letter of the second word. The
  // letter i is narrow in the default design, which makes the change of design show up in the
  // width.
  const std::string line = "iiiiiiii iiiiiiii";
  auto widthOf = [&](TextStyle style) {
    const Placed root = layout(text(line, style).tag("t"));
    return root.find("t")->text->size.width;
  };
  const double plain = widthOf({.font = Font::system(11)});
  const double tail = widthOf({.font = Font::system(11), .monospacedFrom = 9});
  const double whole = widthOf({.font = Font::system(11, FontWeight::regular, FontDesign::monospaced)});
  // The tail's width must lie strictly between the other two: equal to plain would mean the offset
  // was ignored, equal to whole that it also changed the first word.
  EXPECT_LT(plain, tail);
  EXPECT_LT(tail, whole);
  // The size is 17, one past the last index, so no letter is left for the tail and the width must
  // match exactly.
  EXPECT_DOUBLE_EQ(widthOf({.font = Font::system(11), .monospacedFrom = line.size()}), plain);
}

TEST(KitLayoutTest, FixedVerticalSizeKeepsEveryLine) {
  const std::string line = "Switch them on in Vantrel's Settings.";
  // Returns the node by value, since the tree it was found in ends with the lambda.
  auto lineIn = [&](bool fixed) {
    View t = text(line, {.font = Font::system(12), .lineLimit = 3}).tag("t");
    // Only the vertical axis is fixed. The width still follows the proposal of 110, so the text
    // wraps as before but takes the height its lines need instead of the 20 offered.
    if (fixed) t = t.fixedSize(false, true);
    const Placed root = layout(vstack({.spacing = 4}, {t}).frame(110, 20, Alignment::topLeading()));
    return *root.find("t");
  };
  const Placed squeezed = lineIn(false);
  const Placed kept = lineIn(true);
  EXPECT_TRUE(squeezed.text->truncated);
  EXPECT_LE(squeezed.frame.height(), 20);
  EXPECT_FALSE(kept.text->truncated);
  EXPECT_GT(kept.frame.height(), 20);  // it may overflow its room, never lose a line
  EXPECT_LE(kept.frame.width(), 110 + kTolerance);
}

TEST(KitLayoutTest, FramesAlignTheirChild) {
  struct Case {
    Alignment alignment;
    Point origin;
  };
  // The spare room is 100 - 20 = 80 across and 80 - 20 = 60 down: leading and top use none of it,
  // the centre half (40 and 30), trailing and bottom the whole.
  const std::vector<Case> cases = {
      {Alignment::topLeading(), {0, 0}},   {Alignment::center(), {40, 30}},   {Alignment::bottomTrailing(), {80, 60}},
      {Alignment::bottomLeading(), {0, 60}}, {Alignment::top(), {40, 0}},
  };
  for (const Case& c : cases) {
    // The tag sits between the two frames, so it names the inner box and not the outer frame that
    // places it.
    const Placed root = layout(color(Color::white()).frame(20, 20).tag("box").frame(100, 80, c.alignment));
    expectFrame(root.find("box"), Rect{c.origin, {20, 20}});
  }
  // A flexible frame fills the proposal, but not beyond its maximum, and not below its minimum.
  const View box = text("x", {}).frame(FlexibleFrame{.minWidth = 50, .maxWidth = 120});
  // With limits of 50 and 120, a proposal of 300 is held to 120, 80 passes unchanged and 10 is
  // raised to 50, even though that overflows the proposal.
  EXPECT_NEAR(layout(box, {300, 40}).frame.width(), 120, kTolerance);
  EXPECT_NEAR(layout(box, {80, 40}).frame.width(), 80, kTolerance);
  EXPECT_NEAR(layout(box, {10, 40}).frame.width(), 50, kTolerance);
  // Filling with no proposal takes the child's ideal size.
  const Placed ideal = layout(color(Color::white()).frame(30, 12).filling());
  EXPECT_EQ(ideal.frame.size, (Size{30, 12}));
}

TEST(KitLayoutTest, AspectRatioFitsOrFillsTheProposal) {
  struct Case {
    ContentMode mode;
    ProposedSize proposal;
    Size size;
  };
  // At ratio 1, fit takes the smaller side (60 of 100 by 60) and fill the larger (100), which then
  // overflows the height. Where one side is not proposed, the other alone sets the square.
  const std::vector<Case> cases = {
      {ContentMode::fit, {100, 60}, {60, 60}},
      {ContentMode::fill, {100, 60}, {100, 100}},
      {ContentMode::fit, {80, std::nullopt}, {80, 80}},
      {ContentMode::fit, {std::nullopt, 30}, {30, 30}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout(fill(Shape::rectangle(), Color::white()).aspectRatio(1, c.mode), c.proposal).frame.size, c.size);
  }
  // A card's picture fills the slot's width and stays square.
  const View cardView = vstack({.spacing = 5, .horizontal = HorizontalAlignment::leading},
                               {fill(Shape::roundedRectangle(10), Color::white()).aspectRatio(1, ContentMode::fit).tag("pic"),
                                text("Logo.svg", {.font = Font::system(11, FontWeight::medium), .lineLimit = 1})})
                            .filling(Alignment::topLeading());
  // The slot is far taller than wide, so the width of 70 limits the square; the picture must not
  // take the spare height.
  const Placed root = layout(cardView, {70, 170});
  expectFrame(root.find("pic"), Rect::make(0, 0, 70, 70));
}

TEST(KitLayoutTest, LastTextBaselineAlignsMixedSizes) {
  const Placed root = layout(hstack({.spacing = 6, .vertical = VerticalAlignment::lastTextBaseline},
                                    {text("4", {.font = Font::system(42, FontWeight::medium, FontDesign::monospaced)}).tag("big"),
                                     text("left from today's calls", {.font = Font::system(12.5), .lineLimit = 2}).tag("small")}),
                             {142, std::nullopt});
  const Placed* big = found(root, "big");
  const Placed* small = found(root, "small");
  // lastBaseline is measured from the top of the text's own frame, so adding minY gives positions
  // that can be compared across the two sizes.
  EXPECT_NEAR(big->frame.minY() + big->text->lastBaseline, small->frame.minY() + small->text->lastBaseline, 1e-6);
  EXPECT_GT(small->frame.minY(), big->frame.minY());  // the small text is lowered, not the big number
  // The lowered text may reach below the big one, so the row's height has to run to whichever
  // bottom is lower.
  EXPECT_NEAR(root.frame.height(), std::max(big->frame.maxY(), small->frame.maxY()) - root.frame.minY(), 1e-6);
}

TEST(KitLayoutTest, RootWithoutProposalTakesItsIdealSize) {
  const Placed word = layout(text("Shelf", {.font = Font::system(14)}));
  const Placed wide = layout(text("Shelf", {.font = Font::system(14)}), {500, 500});
  EXPECT_EQ(word.frame.size, wide.frame.size);  // a text never grows to fill
  EXPECT_GT(word.frame.width(), 0);
  // A colour has no size of its own: with no proposal it falls back to 10 by 10, with one it takes
  // the whole of it.
  EXPECT_EQ(layout(color(Color::white())).frame.size, (Size{10, 10}));
  EXPECT_EQ(layout(color(Color::white()), {300, 200}).frame.size, (Size{300, 200}));
}

// Declared by the test itself, so the button has to carry an action of a type the layout code does
// not know; it comes back through std::any under exactly this type.
struct TickIntent {
  std::string id;
  bool done = false;
};

TEST(KitLayoutTest, TreeCarriesLinksButtonsAndMarks) {
  // The accent mark is set before the frame, so it belongs to the shape itself; the check for a
  // marked node of kind shape depends on this order.
  const View circle = fill(Shape::circle(), Color::white()).widgetAccentable().frame(22, 22);
  const View row =
      hstack({.spacing = 8},
             {button(TickIntent{"d#0", true}, circle, "Tick"), View(), text("Book the room", {.lineLimit = 1}),
              View(), symbol("terminal.fill", {.font = Font::system(11)}).accessibilityHidden()})
          .link("vantrel://agent?id=7");
  const Placed root = layout(row);
  EXPECT_EQ(root.url(), "vantrel://agent?id=7");
  const auto buttons = root.all(NodeKind::button);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->accessibilityLabel(), "Tick");
  const auto* intent = std::any_cast<TickIntent>(buttons[0]->intent());
  // The pointer form of any_cast gives null on a different type instead of throwing, so a wrong
  // type stops the test here.
  ASSERT_NE(intent, nullptr);
  EXPECT_EQ(intent->id, "d#0");
  EXPECT_TRUE(intent->done);
  const auto marked = [&] {
    std::vector<const Placed*> out;
    for (const Placed* p : root.descendants()) {
      if (p->isAccentable()) out.push_back(p);
    }
    return out;
  }();
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0]->kind(), NodeKind::shape);
  // Compares addresses: the marked circle must sit inside that very button node, not inside an
  // equal copy.
  EXPECT_EQ(root.ancestor(*marked[0], NodeKind::button), buttons[0]);
  // Empty views take no place and no spacing: three children, two gaps.
  const Placed& stack = root.children[0];
  // The link is the root and wraps the row, so the stack is its first child. Five views went in,
  // two of them empty, and only three were placed.
  ASSERT_EQ(stack.children.size(), 3u);
  // The text starts after the circle's 22 and a single gap of 8, at 30; a gap kept for the empty
  // view would put it at 38.
  EXPECT_NEAR(stack.children[1].frame.minX(), 22 + 8, kTolerance);
  EXPECT_EQ(root.all(NodeKind::symbol)[0]->symbolName(), "terminal.fill");
  EXPECT_TRUE(root.all(NodeKind::symbol)[0]->isAccessibilityHidden());
}

TEST(KitLayoutTest, BackgroundTakesTheSizeOfWhatItIsBehind) {
  const Placed root = layout(text("Join", {.font = Font::system(12.5, FontWeight::semibold)})
                                 .padding(EdgeInsets::horizontal(14))
                                 .frame(std::nullopt, 28)
                                 .background(fill(Shape::capsule(), Color::white()).tag("pill")));
  const Placed* pill = found(root, "pill");
  // The background is added last, so the pill takes the size after padding and the fixed height.
  // With the width left open, the frame keeps the text's width plus 14 on either side.
  EXPECT_EQ(pill->frame, root.frame);
  EXPECT_NEAR(root.frame.height(), 28, kTolerance);
  EXPECT_GT(root.frame.width(), 28);
}

TEST(KitLayoutTest, TextsAndSymbolsKeepTheirStylesForInspection) {
  const Placed root = layout(hstack({}, {text("Due", {.font = Font::system(11, FontWeight::medium), .color = Color::white()}),
                                         symbol("checkmark", {.font = Font::system(12, FontWeight::semibold)})}));
  const Placed* shown = root.all(NodeKind::text)[0];
  ASSERT_NE(shown->textStyle(), nullptr);
  EXPECT_EQ(shown->textStyle()->font, Font::system(11, FontWeight::medium));
  EXPECT_EQ(shown->textStyle()->color, Paint(Color::white()));
  EXPECT_EQ(shown->symbolStyle(), nullptr);
  const Placed* mark = root.all(NodeKind::symbol)[0];
  ASSERT_NE(mark->symbolStyle(), nullptr);
  EXPECT_EQ(mark->symbolStyle()->font.weight, FontWeight::semibold);
  EXPECT_EQ(mark->textStyle(), nullptr);
  // The style getters give null on a node of another kind, here the stack, so callers must check
  // before they dereference.
  EXPECT_EQ(root.textStyle(), nullptr);
}

}  // namespace
}  // namespace vantrel::Kit
