#pragma once
// How the widget program reaches the app-group folder it shares with the host
// app: finding the folder, reading the call to-dos snapshot with its day
// roll-over, reading any other snapshot, and recording a tick (the only write
// the widgets make). No state: every call looks afresh, so a timeline request
// and a tick may run at the same time; each file is replaced whole and the
// last atomic write wins.
//
// Also the tick intent that a to-do's tick button runs.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Desk/DeskTick.hpp"
#include "VantrelCore/Desk/DeskTodos.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelWidgets/Kit/Picture.hpp"
#include "VantrelWidgets/Kit/WidgetRuntime.hpp"

namespace vantrel {

// A tick with no app-group folder to record it in.
struct DeskFolderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace DeskFolder {

// Where the folder is looked for: the group identifier (what the program's
// "VTAppGroup" entry holds; empty means none) and the container lookup of a
// group.
struct Lookup {
  std::string group;
  Kit::AppGroupResolver container;

  // The build's group identifier (the VANTREL_APP_GROUP setting, empty unless
  // the build gives one) and, for it, the folder of that name in the user's
  // Application Support folder.
  static Lookup standard();
};

// The app-group folder, or nothing when the identifier is empty, is not one
// plain name, or the lookup knows no container for it.
std::optional<std::filesystem::path> url(const Lookup& lookup);

// A snapshot file of the folder: nothing when there is no folder, or the file
// is missing, unreadable or does not decode. Silent.
template <class Record>
std::optional<Record> load(std::string_view fileName, const Lookup& lookup) {
  const std::optional<std::filesystem::path> folder = url(lookup);
  if (!folder) return std::nullopt;
  return DeskShelf::read<Record>(*folder / fileName);
}

// The thumbnail `thumb` in the pictures folder `thumbs` ("clip-thumbs",
// "shelf-thumbs") of the app-group folder: nothing when there is no thumb, no
// folder, or the name fails DeskShelfFiles::isPlainName (so no name from a
// snapshot reaches outside that folder). The file is opened only when it is
// a regular file, without blocking, read up to a byte cap and refused when
// its PNG header names more pixels than the cap; a FIFO, a device, an
// oversized or undecodable file gives nothing. Read anew at every call.
std::optional<Kit::Picture> thumbnail(std::string_view thumbs, const std::optional<std::string>& thumb,
                                      const Lookup& lookup);

// The call to-dos snapshot passed through its day roll-over at `now`: a
// snapshot of another day becomes the empty snapshot of today with the
// surface it had. Every failure gives the empty snapshot of today. Never
// throws.
DeskTodos read(Date now, const Calendar& calendar, const Lookup& lookup);

// Writes the tick into "ticks" (created 0700 with missing parents), then
// rewrites "desk-todos.json" from `read` with every item of `id` set to the
// tick's `done` (0600, atomically). The tick file is written first, so the
// host app gets the request even when the snapshot cannot be rewritten.
// Throws DeskFolderError when there is no folder, else the file system's or
// the encoder's first error; "desk-todos.json" is left as it was then.
void record(const DeskTick& tick, std::string_view id, Date now, const Calendar& calendar, const Lookup& lookup);

}  // namespace DeskFolder

// "Tick a to-do": sets one to-do ticked or unticked, from the widget. It is
// not listed among the intents a user can pick and does not open the host app.
struct TickTodoIntent {
  static constexpr std::string_view title = "Tick a to-do";
  // The parameters' titles, in order.
  static constexpr std::array<std::string_view, 5> parameterTitles = {"To-do", "Call folder", "Place on the page",
                                                                      "Text", "Done"};

  std::string id;          // the item's id: folder, "#", index
  std::string folder;      // the meeting folder's name
  std::int64_t index = 0;  // the box's place on the page
  std::string text;        // the to-do's text
  bool done = false;       // the state to set

  TickTodoIntent() = default;
  TickTodoIntent(std::string id, std::string folder, std::int64_t index, std::string text, bool done);
  // The item's id, folder, index and text, and the state to set.
  TickTodoIntent(const DeskTodos::Item& item, bool done);

  bool operator==(const TickTodoIntent&) const = default;

  // Records a tick pressed at `now` with these parameters. Throws what
  // DeskFolder::record throws.
  void perform(Date now, const Calendar& calendar, const DeskFolder::Lookup& lookup) const;
};

}  // namespace vantrel
