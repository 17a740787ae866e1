#pragma once
// The widget program's entry and its bundle. Started with "--desk-shots" and a
// folder, it draws pictures of the widgets there and exits; otherwise it
// stands in for the widget service:
//
//   vantrel-widgets --tick <To-do> <Call folder> <Place on the page> <Text> <Done>
//       runs the tick intent (Done is "true" or "false");
//   vantrel-widgets --timeline <kind>
//       prints that widget's timeline as the service would get it from the
//       app-group folder now: each entry's date and what it shows, then the
//       reload policy. The kind is the full one ("com.vantrel.next-call") or
//       its last part, the name the pictures use ("next-call");
//   vantrel-widgets
//       lists the kinds of the bundle's widgets (the service's stand-in);
//   vantrel-widgets --help (or -h)
//       prints the usage.
//
// Anything else (a word it does not know, "--desk-shots" without its folder
// or with an option in its place, an argument too many) prints what was
// wrong and the usage on standard error.
//
// Picture mode prints the count of pictures written and the folder (nothing
// when none was written and something failed), and each picture it could
// not write on standard error; a folder that cannot be made, or that takes
// no file (it may not be written, is read-only or full), is one line there,
// and nothing more is drawn.
//
// Exit status: 0 done (help included), 1 failed (a tick that could not be
// recorded, a picture that could not be written), 2 the arguments could not
// be read.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelWidgets/DeskFolder.hpp"
#include "VantrelWidgets/Kit/WidgetRuntime.hpp"

namespace vantrel {

// A timeline's entries (each one's date and one line on what it shows) and
// when the service asks again.
struct TimelineOutline {
  struct Entry {
    Date date = 0;
    std::string shows;
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> entries;
  Kit::ReloadPolicy policy;
  bool operator==(const TimelineOutline&) const = default;
};

struct BundledWidget {
  Kit::WidgetConfiguration configuration;
  std::function<TimelineOutline(Date now, const Calendar& calendar, const DeskFolder::Lookup& lookup)> timeline;
};

namespace VantrelWidgetBundle {
// The widgets in the order the gallery lists them.
std::vector<BundledWidget> widgets();
// The widget of the kind named in full or by its last dotted part
// ("next-call"); nothing for any other name.
std::optional<BundledWidget> widget(std::string_view name);
}  // namespace VantrelWidgetBundle

namespace WidgetMain {

struct Pictures {
  std::filesystem::path folder;  // as given; a relative one lies below the working folder
  bool operator==(const Pictures&) const = default;
};
struct Tick {
  TickTodoIntent intent;
  bool operator==(const Tick&) const = default;
};
struct Timeline {
  std::string kind;
  bool operator==(const Timeline&) const = default;
};
struct List {
  bool operator==(const List&) const = default;
};
struct Help {
  bool operator==(const Help&) const = default;
};
struct Usage {
  std::string problem;
  bool operator==(const Usage&) const = default;
};
using Command = std::variant<Pictures, Tick, Timeline, List, Help, Usage>;

// What the arguments ask for, the program path first. The argument after the
// program path picks the command: "--desk-shots" and one folder (a word not
// starting with "-"), "--tick" and its five values, "--timeline" and one
// kind, "--help" ("-h") alone; none lists the widgets. Anything else (an
// unknown word, a missing or extra argument, an option where the folder
// goes) is a usage error.
Command read(const std::vector<std::string>& arguments);

// The tick intent of the five values after "--tick": the to-do's id, the call
// folder, the place on the page (a decimal integer, "-" allowed), the text
// and "true" or "false".
std::variant<TickTodoIntent, Usage> readTick(std::span<const std::string> values);

// Carries the command out at `now`; what it prints goes to `out`, problems
// to `err`. Returns the exit status.
int run(const Command& command, Date now, const Calendar& calendar, const DeskFolder::Lookup& lookup,
        std::ostream& out, std::ostream& err);

// The calendar of the process: its time zone and the app's language.
Calendar currentCalendar();

// The process's arguments, kept by the program's `main` before it calls the
// entry.
void keepArguments(int argc, const char* const* argv);
const std::vector<std::string>& arguments();

}  // namespace WidgetMain

}  // namespace vantrel

// The program's entry: reads the kept arguments and runs them now, with the
// build's app group. Returns the exit status.
extern "C" std::int32_t VantrelWidgets_main(void);
