/*
 * Draws the widgets with sample data onto boards and writes each board as a PNG. `shots` lists
 * every picture as a name and a function that builds its board; `names` reads the names alone,
 * while `render` picks the wanted entries, draws them one by one and collects the outcome in a
 * report. A board function turns a style into a look, wraps the widget views in card frames and
 * lays the cards out on a gradient. A failed drawing costs one picture, but a write error that
 * would hit each later picture ends the run.
 */
#include "VantrelWidgets/DeskShots.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <functional>
#include <string_view>
#include <system_error>
#include <utility>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelWidgets/AgentsWidget.hpp"
#include "VantrelWidgets/CallTodosWidget.hpp"
#include "VantrelWidgets/ClipsWidget.hpp"
#include "VantrelWidgets/Kit/Render.hpp"
#include "VantrelWidgets/NextCallWidget.hpp"
#include "VantrelWidgets/ShelfWidget.hpp"

namespace vantrel::DeskShots {

namespace {

using namespace Kit;

// Pixels per point, for the boards and the made-up thumbnails alike: a card 170 points wide covers
// 340 pixels.
constexpr double kScale = 2;

// A card's frame and the padding inside it, per family.
struct Geometry {
  double width, height, padding;
};
// The padding lies inside the frame, so a small card leaves its content 170 - 2 * 14 = 142 points
// each way, a medium one 328 by 138 and a large one 324 by 344.
constexpr Geometry kSmall{170, 170, 14};
constexpr Geometry kMedium{360, 170, 16};
constexpr Geometry kLarge{360, 380, 18};

// The card ground stands in for the widget's container background: boards
// never draw the glass.
View framed(const View& content, const DeskLook& look, Geometry geometry) {
  // The order matters: the padding goes inside the fixed frame, and the ground is put behind the
  // framed card, so it fills the whole card and not just the content.
  return content.padding(geometry.padding)
      .frame(geometry.width, geometry.height)
      .background(fill(Shape::roundedRectangle(22), look.card))
      .shadow(Color::gray(0, 0.08), 10, 0, 4);
}

// Sets the cards in a row with their tops aligned. The padding comes before the background, so the
// gradient also covers the 28-point margin. A small and a medium card make a board 170 + 24 + 360
// + 2 * 28 = 610 points wide and 170 + 2 * 28 = 226 high.
View boardOf(std::vector<View> cards, const Style& style) {
  const LinearGradient ground =
      style.dark ? LinearGradient::between(Color::bytes(43, 56, 102), Color::bytes(62, 76, 128), UnitPoint::topLeading(),
                                           UnitPoint::bottomTrailing())
                 : LinearGradient::between(Color::bytes(207, 226, 251), Color::bytes(234, 242, 253),
                                           UnitPoint::topLeading(), UnitPoint::bottomTrailing());
  return hstack({.spacing = 24, .vertical = VerticalAlignment::top}, std::move(cards)).padding(28).background(color(ground));
}

// Small above medium, and the large card beside them.
View threeCards(View small, View medium, View large, const Style& style) {
  // The column is 170 + 24 + 170 = 364 points high against the large card's 380, so with tops
  // aligned it ends 16 points above the large card's foot.
  return boardOf({vstack({.spacing = 24, .horizontal = HorizontalAlignment::leading}, {std::move(small), std::move(medium)}),
                  std::move(large)},
                 style);
}

// `dark` reaches the look only when the style is faded; in full colour it just picks the board's
// gradient, and the surface picks the colours.
DeskLook lookOf(const Style& style) { return DeskLook::make(style.surface, style.faded, style.dark); }

struct Look {
  std::string_view name;
  DeskSurface surface;
  bool dark;
};
constexpr std::array<Look, 3> kLooks = {{{"black", DeskSurface::black, true},
                                         {"dark-glass", DeskSurface::darkGlass, true},
                                         {"light-glass", DeskSurface::lightGlass, false}}};
constexpr Style kFadedDark{DeskSurface::black, true, true};
constexpr Style kFadedLight{DeskSurface::black, false, true};

Style styleOf(const Look& look) { return {look.surface, look.dark, false}; }

// Listing the shots draws nothing: the board is built only when `board` is called.
struct Shot {
  std::string name;
  std::function<View()> board;  // built when its picture is drawn
};

// Adds one picture for each pair of variant and look, so four variants give twelve. The name is
// joined from its parts: "next-call-", "soon" and "black" make "next-call-soon-black.png".
template <class Snapshot, class Board>
void addVariants(std::vector<Shot>& shots, std::string_view prefix,
                 const std::vector<std::pair<std::string_view, Snapshot>>& variants, Board board) {
  for (const auto& [variant, snapshot] : variants) {
    for (const Look& look : kLooks) {
      // The snapshot, the board function and the style are copied into the closure, because it is
      // called long after the variant list and this call's parameters are gone.
      shots.push_back({std::string(prefix) + std::string(variant) + "-" + std::string(look.name) + ".png",
                       [shot = snapshot, board, style = styleOf(look)] { return board(shot, style); }});
    }
  }
}

// Every picture in the order written; the snapshots are small values, the
// boards are built one at a time.
std::vector<Shot> shots(const Moment& at) {
  // The list comes to 70 pictures: 9 for the call to-dos, 13 each for the next call and the shelf,
  // 16 for the clips and 19 for the agents. The names are built from fixed text alone and do not
  // depend on `at`, which `names` relies on.
  std::vector<Shot> out;
  const Date now = at.now;
  const Calendar& calendar = at.calendar;

  const DeskTodos some = DeskSample::some(now, calendar);
  const DeskTodos allDone = DeskSample::allDone(now, calendar);
  for (const Look& look : kLooks) {
    // `[=]` copies the moment that `at` refers to, not the reference, so the closure may outlive
    // this call.
    out.push_back({std::string(look.name) + ".png", [=] { return board(some, styleOf(look), at); }});
    out.push_back({"all-done-" + std::string(look.name) + ".png", [=] { return board(allDone, styleOf(look), at); }});
  }
  out.push_back({"faded-light.png", [=] { return board(some, kFadedLight, at); }});
  out.push_back({"faded-dark.png", [=] { return board(some, kFadedDark, at); }});
  const DeskTodos none = DeskTodos::empty(calendar.startOfDay(now));
  out.push_back({"no-todos-black.png", [=] { return board(none, styleOf(kLooks[0]), at); }});

  const auto onCall = [at](const DeskNextCall& next, Style style) { return callBoard(next, style, at); };
  // The "clear" variant has no call but does have notes, so the two parts can be seen apart.
  DeskNextCall clear = DeskNextCall::empty();
  clear.notes = NextCallSample::notes(now);
  addVariants<DeskNextCall>(out, "next-call-",
                            {{"soon", NextCallSample::soon(now)},
                             {"on", NextCallSample::on(now)},
                             {"no-link", NextCallSample::noLink(now)},
                             {"clear", clear}},
                            onCall);
  out.push_back({"next-call-soon-faded-dark.png", [=] { return onCall(NextCallSample::soon(now), kFadedDark); }});

  const auto onShelf = [](const DeskShelfFiles& shelf, Style style) { return shelfBoard(shelf, style); };
  // The same files serve the "some" and "off" variants; "off" keeps them in the snapshot and
  // changes only the flag, unlike the clips' "off", which has an empty list.
  const std::vector<DeskShelfFiles::File> files = ShelfSample::files(now);
  const DeskShelfFiles shelfSome = DeskShelfFiles::make(files, true, std::nullopt, DeskShelfFiles::limit);
  addVariants<DeskShelfFiles>(out, "shelf-",
                              {{"some", shelfSome},
                               {"few", ShelfSample::few(now)},
                               {"empty", DeskShelfFiles::make({}, true, std::nullopt, DeskShelfFiles::limit)},
                               {"off", DeskShelfFiles::make(files, false, std::nullopt, DeskShelfFiles::limit)}},
                              onShelf);
  out.push_back({"shelf-some-faded-dark.png", [=] { return onShelf(shelfSome, kFadedDark); }});

  const auto onClips = [at](const DeskClips& clips, Style style) { return clipsBoard(clips, style, at); };
  const DeskClips clipsSome = ClipsSample::all(now);
  addVariants<DeskClips>(out, "clips-",
                         {{"some", clipsSome},
                          {"secret", ClipsSample::secretFirst(now)},
                          {"picture", ClipsSample::pictureFirst(now)},
                          {"empty", DeskClips{.clips = {}, .isOn = true, .surface = std::nullopt}},
                          {"off", DeskClips{.clips = {}, .isOn = false, .surface = std::nullopt}}},
                         onClips);
  out.push_back({"clips-some-faded-dark.png", [=] { return onClips(clipsSome, kFadedDark); }});

  const auto onAgents = [at](const DeskAgents& desk, Style style) { return agentsBoard(desk, style, at); };
  const DeskAgents agentsSome = AgentsSample::all(now);
  // "off" and "off-waiting" differ in one thing: the latter still holds the first sample agent
  // while the flag is off. `front` needs the sample list to have at least one agent.
  addVariants<DeskAgents>(
      out, "agents-",
      {{"some", agentsSome},
       {"working", AgentsSample::working(now)},
       {"quiet", AgentsSample::quiet(now)},
       {"empty", DeskAgents{.agents = {}, .isOn = true, .surface = std::nullopt}},
       {"off", DeskAgents{.agents = {}, .isOn = false, .surface = std::nullopt}},
       {"off-waiting", DeskAgents{.agents = {AgentsSample::agents(now).front()}, .isOn = false, .surface = std::nullopt}}},
      onAgents);
  out.push_back({"agents-some-faded-dark.png", [=] { return onAgents(agentsSome, kFadedDark); }});
  return out;
}

// The made-up thumbnails' gradients, top colour then bottom colour.
struct MadeUp {
  // Compared with a snapshot's thumb as a whole, so a sample must use exactly this text to get the
  // gradient.
  std::string_view name;
  Color top, bottom;
};
const std::array<MadeUp, 3>& madeUps() {
  static const std::array<MadeUp, 3> table = {{{"beach", Color::bytes(91, 192, 235), Color::bytes(244, 211, 94)},
                                               {"mockup", Color::bytes(108, 92, 231), Color::bytes(162, 155, 254)},
                                               {"logo", Color::bytes(0, 184, 148), Color::bytes(85, 239, 196)}}};
  return table;
}

}  // namespace

// The frame is chosen from the same `size` the view gets, so content and card match. Whatever is
// neither small nor medium takes the large frame.
Kit::View card(const DeskTodos& todos, CallTodosView::Size size, const DeskLook& look, const Moment& at) {
  using S = CallTodosView::Size;
  return framed(CallTodosView{todos, size, look}.body(at.calendar), look,
                size == S::small ? kSmall : size == S::medium ? kMedium : kLarge);
}

// Has two frames only: a size other than small is drawn in the medium one.
Kit::View callCard(const DeskNextCall& next, NextCallView::Size size, const DeskLook& look, const Moment& at) {
  return framed(NextCallView{next, at.now, size, look, false}.body(at.calendar), look,
                size == NextCallView::Size::small ? kSmall : kMedium);
}

Kit::View shelfCard(const DeskShelfFiles& shelf, ShelfView::Size size, const DeskLook& look) {
  using S = ShelfView::Size;
  // Thumbs are answered with made-up gradients instead of files, so the boards need no pictures
  // folder.
  ShelfView::PictureOf picture = [](const DeskShelfFiles::File& file) { return madeUp(file.thumb); };
  return framed(ShelfView{shelf, size, look, std::move(picture), false}.body(), look,
                size == S::small ? kSmall : size == S::medium ? kMedium : kLarge);
}

// All three cards stand in one row here, not stacked as in `threeCards`: 170 + 360 + 360 with two
// gaps and the margins is 994 points wide.
Kit::View board(const DeskTodos& todos, Style style, const Moment& at) {
  const DeskLook look = lookOf(style);
  using S = CallTodosView::Size;
  return boardOf({card(todos, S::small, look, at), card(todos, S::medium, look, at), card(todos, S::large, look, at)},
                 style);
}

Kit::View callBoard(const DeskNextCall& next, Style style, const Moment& at) {
  const DeskLook look = lookOf(style);
  return boardOf({callCard(next, NextCallView::Size::small, look, at), callCard(next, NextCallView::Size::medium, look, at)},
                 style);
}

Kit::View shelfBoard(const DeskShelfFiles& shelf, Style style) {
  const DeskLook look = lookOf(style);
  using S = ShelfView::Size;
  return threeCards(shelfCard(shelf, S::small, look), shelfCard(shelf, S::medium, look),
                    shelfCard(shelf, S::large, look), style);
}

Kit::View clipsBoard(const DeskClips& clips, Style style, const Moment& at) {
  const DeskLook look = lookOf(style);
  using S = ClipsView::Size;
  // Size and geometry are passed separately, so each call below has to pair them correctly. The
  // lambda borrows the look and the parameters and is used only within this function.
  const auto clipsCard = [&](S size, Geometry geometry) {
    ClipsView::PictureOf picture = [](const DeskClips::Clip& clip) { return madeUp(clip.thumb); };
    return framed(ClipsView{clips, size, look, std::move(picture), false}.body(at.calendar), look, geometry);
  };
  return threeCards(clipsCard(S::small, kSmall), clipsCard(S::medium, kMedium), clipsCard(S::large, kLarge), style);
}

Kit::View agentsBoard(const DeskAgents& desk, Style style, const Moment& at) {
  const DeskLook look = lookOf(style);
  using S = AgentsView::Size;
  const auto agentsCard = [&](S size, Geometry geometry) {
    return framed(AgentsView{desk, size, look, false}.body(at.calendar), look, geometry);
  };
  return threeCards(agentsCard(S::small, kSmall), agentsCard(S::medium, kMedium), agentsCard(S::large, kLarge), style);
}

// Gives nothing for no thumb, for a name not in the table and for a failed render, so the view has
// to cope without a picture. A match is drawn afresh at each call, 120 points or 240 pixels a
// side.
std::optional<Kit::Picture> madeUp(const std::optional<std::string>& thumb) {
  if (!thumb) return std::nullopt;
  for (const MadeUp& made : madeUps()) {
    if (made.name != *thumb) continue;
    try {
      return render(color(LinearGradient::between(made.top, made.bottom, UnitPoint::top(), UnitPoint::bottom()))
                        .frame(120, 120),
                    {}, {.scale = kScale});
    } catch (const RenderError&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

namespace {

// Whether the writer's error (an errno) is the folder's or the process's,
// not the picture's own (a folder or a pipe standing at its name): the
// folder may not be written, is read-only or full, is no folder any more, or
// no descriptor is left. Every later picture would fail the same way.
bool takesNoFile(int error) {
  // An error outside this list, such as EISDIR, counts as the picture's own, and the run goes on.
  for (const int each : {EACCES, EPERM, EROFS, ENOSPC, EDQUOT, ENOTDIR, ENAMETOOLONG, EMFILE, ENFILE, EIO}) {
    if (error == each) return true;
  }
  return false;
}

}  // namespace

// A default moment will do, since only the names are read. The sample snapshots are still made,
// but no board is.
std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const Shot& shot : shots({})) out.push_back(shot.name);
  return out;
}

Report render(const std::filesystem::path& folder, Date now, const Calendar& calendar) {
  const std::vector<std::string> all = names();
  return render(folder, now, calendar, all);
}

// Draws in the order of `shots`, not of `which`, and a name given twice is drawn once. Problems
// with single pictures go into the report instead of being thrown, so a caller has to look at
// `failed`.
Report render(const std::filesystem::path& folder, Date now, const Calendar& calendar,
              std::span<const std::string> which) {
  const auto wanted = [&](const std::string& name) { return std::find(which.begin(), which.end(), name) != which.end(); };
  std::vector<Shot> chosen;
  for (Shot& shot : shots({now, calendar})) {
    if (wanted(shot.name)) chosen.push_back(std::move(shot));
  }
  Report report;
  // Done before the folder is touched, so unknown names are reported even when nothing can be
  // written. An unknown name given twice is reported twice.
  for (const std::string& name : which) {
    const bool known = std::any_of(chosen.begin(), chosen.end(), [&](const Shot& shot) { return shot.name == name; });
    if (!known) report.failed.push_back(name + " is not one of the pictures");
  }
  try {
    Files::createFolders(folder, 0700);
  } catch (const std::exception& failure) {
    // Drawing a board takes far longer than finding this out: nothing is
    // drawn, and each picture still says it was not written.
    report.failed.push_back("the pictures folder could not be made: " + std::string(failure.what()));
    // With two known names and one unknown, `failed` ends with four lines: the unknown name, the
    // folder and one for each picture.
    for (const Shot& shot : chosen) report.failed.push_back(shot.name + " was not written: no folder to write it in");
    return report;
  }
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const Shot& shot = chosen[i];
    const std::filesystem::path file = folder / shot.name;
    std::string png;
    // Drawing has its own `try`, apart from writing: even a system error raised here costs this
    // picture only and never reaches the test that ends the run.
    try {
      png = Kit::render(shot.board(), {}, {.scale = kScale}).png();
    } catch (const std::exception& failure) {
      report.failed.push_back(shot.name + " was not written: " + failure.what());
      continue;
    }
    try {
      AtomicFile::write(file, png);
      // Reached only when the write did not throw, so `written` lists finished files.
      report.written.push_back(file);
    } catch (const std::system_error& failure) {
      const int error = failure.code().value();
      // Refused only where the finished picture was to take the old one's
      // place (another owner's file or link, also one to nothing, in a
      // sticky folder; an immutable file): the folder takes files, and the
      // other pictures go on. With nothing there, the folder refuses every
      // rename (append-only, where its flags could not tell before).
      const bool standing = Files::isSymbolicLink(file) || Files::exists(file);
      // All three conditions are needed to go on after a refusal. EACCES while replacing a
      // standing file skips this picture; the same error with nothing at that name, or before the
      // replacing step, ends the run, and so does ENOSPC in either case.
      const bool ownPlace = dynamic_cast<const AtomicFile::ReplaceError*>(&failure) != nullptr &&
                            (error == EPERM || error == EACCES) && standing;
      if (ownPlace || !takesNoFile(error)) {
        report.failed.push_back(shot.name + " was not written: " + failure.what());
        continue;
      }
      // Drawing the boards that would fail the same way takes far longer
      // than this write: none is drawn, and one line says it for them all.
      const std::size_t after = chosen.size() - i - 1;
      // For the second of five pictures `after` is 5 - 1 - 1 = 3, and the line speaks of "the 3
      // pictures after it". The last picture has none after it and gets the plain line.
      if (after == 0) {
        report.failed.push_back(shot.name + " was not written: " + failure.what());
      } else {
        report.failed.push_back(shot.name + " and the " + std::to_string(after) +
                                (after == 1 ? " picture" : " pictures") + " after it were not written: " + failure.what());
      }
      // Leaves the loop over the pictures; those already written stay in the report.
      break;
    } catch (const std::exception& failure) {
      // Other exceptions carry no errno to judge by, so they count against this picture alone.
      // This handler must follow the one for `std::system_error`, which it would otherwise catch
      // too.
      report.failed.push_back(shot.name + " was not written: " + failure.what());
    }
  }
  return report;
}

}  // namespace vantrel::DeskShots
