#pragma once
// Pictures of the widgets, drawn from the command line into a folder: 70
// boards, each one widget in every family it offers and in one look (the
// three surfaces, and a few faded), written as PNG files at two pixels per
// point. Everything is built from the widgets' samples; nothing is read from
// the app-group folder. Boards are built, drawn and released one at a time.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "VantrelCore/Desk/DeskAgents.hpp"
#include "VantrelCore/Desk/DeskClips.hpp"
#include "VantrelCore/Desk/DeskNextCall.hpp"
#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Desk/DeskShelfFiles.hpp"
#include "VantrelCore/Desk/DeskTodos.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelWidgets/AgentsViews.hpp"
#include "VantrelWidgets/CallTodosViews.hpp"
#include "VantrelWidgets/ClipsViews.hpp"
#include "VantrelWidgets/DeskLook.hpp"
#include "VantrelWidgets/Kit/Picture.hpp"
#include "VantrelWidgets/Kit/View.hpp"
#include "VantrelWidgets/NextCallViews.hpp"
#include "VantrelWidgets/ShelfViews.hpp"

namespace vantrel::DeskShots {

struct Report {
  std::vector<std::filesystem::path> written;  // the pictures written, in order
  std::vector<std::string> failed;             // one line per failure (see render)
  bool operator==(const Report&) const = default;
};

// How a board is drawn: its surface, whether it is dark (background
// gradient, and dark ink when faded) and whether it is faded.
struct Style {
  DeskSurface surface = DeskSurface::black;
  bool dark = true;
  bool faded = false;
  bool operator==(const Style&) const = default;
};

// What the pictures are drawn at: the moment and the calendar of the run.
struct Moment {
  Date now = 0;
  Calendar calendar{};
};

// Draws the 70 pictures into `folder` (created 0700 with missing parents; an
// existing folder is used unchanged, other files in it are left alone) as
// they look at `now` in `calendar`. Never throws: a picture that cannot be
// drawn or written is one line of the report and the run goes on. A folder
// that cannot be made (a file or a read-only place stands in the way) is
// found before any drawing: nothing is drawn and every picture is reported
// as not written. A write that fails for the folder's or the process's sake
// (the folder may not be written, is read-only, append-only or full; no
// descriptor left) ends the run: one line names that picture and how many
// after it were not drawn. A picture whose old file alone may not be
// replaced (another owner's file or link, also one to nothing, in a sticky
// folder; an immutable file) is its own line.
Report render(const std::filesystem::path& folder, Date now, const Calendar& calendar);
// The same for the pictures named in `which` alone, drawn in the order of
// names(); a name that is not one of them is a line of the report.
Report render(const std::filesystem::path& folder, Date now, const Calendar& calendar,
              std::span<const std::string> which);

// The 70 file names in the order they are written.
std::vector<std::string> names();

// The boards: each widget's cards side by side (call to-dos: small, medium,
// large; next call: small, medium; the others: small above medium, then
// large) with 24 between them and 28 around, on the gradient of `dark`.
Kit::View board(const DeskTodos& todos, Style style, const Moment& at);
Kit::View callBoard(const DeskNextCall& next, Style style, const Moment& at);
Kit::View shelfBoard(const DeskShelfFiles& shelf, Style style);
Kit::View clipsBoard(const DeskClips& clips, Style style, const Moment& at);
Kit::View agentsBoard(const DeskAgents& desk, Style style, const Moment& at);

// One card: the view for the family, padded, in a frame of the family's
// size, on the look's card colour with corner radius 22 and a soft shadow.
Kit::View card(const DeskTodos& todos, CallTodosView::Size size, const DeskLook& look, const Moment& at);
Kit::View callCard(const DeskNextCall& next, NextCallView::Size size, const DeskLook& look, const Moment& at);
Kit::View shelfCard(const DeskShelfFiles& shelf, ShelfView::Size size, const DeskLook& look);

// The made-up thumbnail of "beach", "mockup" or "logo": a 120-point square
// of that name's gradient at scale 2. Nothing for any other name or none.
std::optional<Kit::Picture> madeUp(const std::optional<std::string>& thumb);

}  // namespace vantrel::DeskShots
