/*
 * Runs the widgets' command line: it lists the kinds, prints a timeline as text, ticks a to-do or
 * renders pictures. The process entry takes no parameters, so the arguments must be stored with
 * `keepArguments` before it is called. `read` then turns them into one Command without touching
 * files or streams, and `run` carries that command out and returns the exit code. Results go to
 * `out` and problems to `err`. The bundle's table hides the widgets' different entry types behind
 * one function type, which is what lets `run` treat them alike.
 */
#include "VantrelWidgets/WidgetMain.hpp"

#include <algorithm>
#include <charconv>
#include <exception>
#include <iostream>
#include <ostream>
#include <system_error>
#include <utility>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/LocalTime.hpp"
#include "VantrelWidgets/AgentsWidget.hpp"
#include "VantrelWidgets/CallTodosWidget.hpp"
#include "VantrelWidgets/ClipsWidget.hpp"
#include "VantrelWidgets/DeskShots.hpp"
#include "VantrelWidgets/NextCallWidget.hpp"
#include "VantrelWidgets/ShelfWidget.hpp"

namespace vantrel {

namespace {

// "1 call", "3 calls".
std::string counted(std::size_t count, std::string_view one, std::string_view many) {
  // Only exactly one takes the singular, so zero reads "0 calls".
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// What each widget's entry shows, in one line.
std::string shows(const DeskEntry& entry) {
  const DeskTodos& todos = entry.todos;
  if (todos.items.empty()) return "no to-dos";
  // Three items with two still open from one call read "2 of 3 to-dos open, from 1 call"; the noun
  // follows the total, not the open number.
  return std::to_string(todos.left()) + " of " + counted(todos.items.size(), "to-do", "to-dos") + " open, from " +
         counted(static_cast<std::size_t>(todos.calls), "call", "calls");
}

std::string shows(const NextCallEntry& entry) {
  const DeskNextCall& next = entry.next;
  std::string line = "no call ahead";
  if (!next.events.empty()) {
    const DeskNextCall::Event& first = next.events.front();
    line = "next \"" + first.title + "\" at " + DateCoding::iso8601(first.start) + (first.join ? ", with a join button" : "");
    // The subtraction is unsigned and relies on the enclosing test that the list is not empty.
    if (next.events.size() > 1) line += ", " + std::to_string(next.events.size() - 1) + " more";
  }
  // Notes are added whether or not a call is ahead, so a line can read "no call ahead; notes of
  // ...".
  if (next.notes) line += "; notes of \"" + next.notes->call + "\"";
  return line;
}

std::string shows(const ShelfEntry& entry) {
  const DeskShelfFiles& shelf = entry.shelf;
  if (!shelf.isOn) return "the shelf is off";
  if (shelf.files.empty()) return "an empty shelf";
  std::string line = counted(shelf.files.size(), "item", "items") + ":";
  // Names at most three files, while the number in front covers the whole list: five files give "5
  // items:", three names and an ellipsis.
  for (std::size_t i = 0; i < shelf.files.size() && i < 3; ++i) line += (i == 0 ? " " : ", ") + shelf.files[i].name;
  if (shelf.files.size() > 3) line += ", …";
  return line;
}

std::string shows(const ClipsEntry& entry) {
  const DeskClips& clips = entry.clips;
  if (!clips.isOn) return "the clipboard history is off";
  if (clips.clips.empty()) return "no clips";
  const auto pinned = std::count_if(clips.clips.begin(), clips.clips.end(), [](const auto& clip) { return clip.pinned; });
  return counted(clips.clips.size(), "clip", "clips") + ", " + std::to_string(pinned) + " pinned";
}

std::string shows(const AgentsEntry& entry) {
  const DeskAgents& desk = entry.desk;
  if (!desk.isOn) return "the agents list is off";
  if (desk.agents.empty()) return "no agent sessions";
  std::string line = counted(desk.agents.size(), "session", "sessions") + ":";
  for (std::size_t i = 0; i < desk.agents.size(); ++i) {
    line += (i == 0 ? " " : ", ") + desk.agents[i].agent + " " + std::string(SessionStatuses::rawValue(desk.agents[i].status));
  }
  return line;
}

// Flattens a typed timeline into dates and lines of text. The `shows` overload is chosen by the
// entry type, so a new widget needs its own overload before its timeline can be outlined here.
template <class Entry>
TimelineOutline outline(const Kit::Timeline<Entry>& timeline) {
  TimelineOutline result{{}, timeline.policy};
  for (const Entry& entry : timeline.entries) result.entries.push_back({entry.date, shows(entry)});
  return result;
}

// Exit codes: 1 for a well-formed command that could not be carried out, 2 for a command line that
// names nothing to do.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

std::string usageText() {
  std::string tick = "usage: vantrel-widgets --tick";
  // The placeholders come from the intent's own parameter titles, in the order in which `readTick`
  // expects the values.
  for (std::string_view title : TickTodoIntent::parameterTitles) tick += " <" + std::string(title) + ">";
  return "usage: vantrel-widgets --desk-shots <folder>\n" + tick +
         "\nusage: vantrel-widgets --timeline <kind> (call-todos, next-call, shelf, clips, agents or the full kind)"
         "\nusage: vantrel-widgets (lists the widgets' kinds)"
         "\nusage: vantrel-widgets --help\n";
}

}  // namespace

namespace VantrelWidgetBundle {

// Pairs each configuration with a function that makes its outline. All five functions share one
// signature, so those whose provider needs no calendar accept one and ignore it. The order here is
// the order in which the kinds are listed.
std::vector<BundledWidget> widgets() {
  return {
      {CallTodosWidget::configuration(),
       [](Date now, const Calendar& calendar, const DeskFolder::Lookup& lookup) {
         return outline(DeskProvider::timeline(now, calendar, lookup));
       }},
      {NextCallWidget::configuration(),
       [](Date now, const Calendar& calendar, const DeskFolder::Lookup& lookup) {
         return outline(NextCallProvider::timeline(now, calendar, lookup));
       }},
      {ShelfWidget::configuration(),
       [](Date now, const Calendar&, const DeskFolder::Lookup& lookup) {
         return outline(ShelfProvider::timeline(now, lookup));
       }},
      {ClipsWidget::configuration(),
       [](Date now, const Calendar&, const DeskFolder::Lookup& lookup) {
         return outline(ClipsProvider::timeline(now, lookup));
       }},
      {AgentsWidget::configuration(),
       [](Date now, const Calendar&, const DeskFolder::Lookup& lookup) {
         return outline(AgentsProvider::timeline(now, lookup));
       }},
  };
}

// Accepts the full kind or the part after its last dot, so a kind "a.b.shelf" is found by
// "a.b.shelf" and by "shelf" but not by "b.shelf". If two kinds ended alike, the first in the
// table would win.
std::optional<BundledWidget> widget(std::string_view name) {
  for (BundledWidget& each : widgets()) {
    const std::string_view kind = each.configuration.kind;
    const std::size_t dot = kind.rfind('.');
    // The match is moved out of the temporary list, which lives until the loop ends; `kind` points
    // into the moved element and must not be used afterwards.
    if (name == kind || (dot != std::string_view::npos && name == kind.substr(dot + 1))) return std::move(each);
  }
  return std::nullopt;
}

}  // namespace VantrelWidgetBundle

namespace WidgetMain {

Command read(const std::vector<std::string>& arguments) {
  // The first "--desk-shots" anywhere on the line, the program's own path
  // included, decides, and whatever follows it is the folder, even another
  // option: the pictures' entry is the one the widget host's tools use.
  const auto shots = std::find(arguments.begin(), arguments.end(), "--desk-shots");
  if (shots != arguments.end()) {
    if (std::next(shots) != arguments.end()) return Pictures{*std::next(shots)};
    return Usage{"--desk-shots takes a folder."};
  }
  // The first argument is the program's own path, so fewer than two means no option was given.
  // This return must stay ahead of the next lines, which read index 1 and start a range at index
  // 2.
  if (arguments.size() < 2) return List{};
  const std::string& option = arguments[1];
  const std::span<const std::string> rest(arguments.begin() + 2, arguments.end());
  if (option == "--help" || option == "-h") {
    if (!rest.empty()) return Usage{option + " takes no argument; \"" + rest.front() + "\" is one too many."};
    return Help{};
  }
  if (option == "--tick") {
    auto tick = readTick(rest);
    // The error is taken out first, so the `std::get` below can only meet a parsed intent and does
    // not throw for the wrong alternative.
    if (auto* problem = std::get_if<Usage>(&tick)) return std::move(*problem);
    return Tick{std::get<TickTodoIntent>(std::move(tick))};
  }
  if (option == "--timeline") {
    if (rest.size() != 1) return Usage{"--timeline takes one widget kind."};
    return Timeline{rest.front()};
  }
  return Usage{"Unknown argument \"" + option + "\"."};
}

std::variant<TickTodoIntent, Usage> readTick(std::span<const std::string> values) {
  // The number of values is checked before any is indexed; the code below reads indexes 0 to 4.
  if (values.size() != TickTodoIntent::parameterTitles.size()) {
    return Usage{"--tick takes five values, " + std::to_string(values.size()) + " given."};
  }
  const std::string& place = values[2];
  std::int64_t index = 0;
  const char* end = place.data() + place.size();
  const auto [stop, error] = std::from_chars(place.data(), end, index);
  // `from_chars` stops at the first character that does not fit, so comparing `stop` with `end` is
  // what rejects "12a". A number too large for 64 bits is reported through `error`. Leading spaces
  // and a plus sign are refused, whereas "-3" passes as a whole number.
  if (place.empty() || error != std::errc() || stop != end) {
    return Usage{"The place on the page must be a whole number: \"" + place + "\"."};
  }
  const std::string& done = values[4];
  // Only the exact lower-case words pass, so the comparison with "true" below cannot turn a
  // misspelling into false.
  if (done != "true" && done != "false") return Usage{"Done must be \"true\" or \"false\": \"" + done + "\"."};
  return TickTodoIntent(values[0], values[1], index, values[3], done == "true");
}

// Tests the command's alternatives one after another, and each branch returns. List has no test of
// its own: it is what remains at the end, so a new alternative needs a branch above that point or
// it will print the kinds.
int run(const Command& command, Date now, const Calendar& calendar, const DeskFolder::Lookup& lookup,
        std::ostream& out, std::ostream& err) {
  if (const auto* pictures = std::get_if<Pictures>(&command)) {
    std::error_code problem;
    // The overload with an error code reports failure without throwing, so this step needs no try
    // block. The absolute path is also the one named in the closing message.
    const std::filesystem::path folder = std::filesystem::absolute(pictures->folder, problem);
    if (problem) {
      err << "vantrel-widgets: no folder for the pictures: " << problem.message() << "\n";
      return kFailed;
    }
    // Made here first, so that a folder that cannot be made is one line,
    // not one for every picture that would have gone into it.
    try {
      Files::createFolders(folder, 0700);
    } catch (const std::exception& failure) {
      err << "vantrel-widgets: the pictures folder could not be made: " << failure.what() << "\n";
      return kFailed;
    }
    const DeskShots::Report report = DeskShots::render(folder, now, calendar);
    for (const std::string& failure : report.failed) err << "vantrel-widgets: " << failure << "\n";
    // The total is left out only when every attempt failed. With three pictures written and one
    // failed, the failure goes to `err`, the total of three goes to `out`, and the exit code is
    // still 1.
    if (!report.written.empty() || report.failed.empty()) {
      out << report.written.size() << " pictures written to " << folder.string() << "\n";
    }
    return report.failed.empty() ? 0 : kFailed;
  }
  if (const auto* tick = std::get_if<Tick>(&command)) {
    try {
      // A failure to tick is signalled by an exception; success prints nothing and is told by the
      // exit code alone.
      tick->intent.perform(now, calendar, lookup);
    } catch (const std::exception& failure) {
      err << "vantrel-widgets: the to-do was not ticked: " << failure.what() << "\n";
      return kFailed;
    }
    return 0;
  }
  if (const auto* timeline = std::get_if<Timeline>(&command)) {
    const std::optional<BundledWidget> widget = VantrelWidgetBundle::widget(timeline->kind);
    if (!widget) {
      err << "vantrel-widgets: no widget of the kind \"" << timeline->kind << "\".\n" << usageText();
      return kUsage;
    }
    // A missing folder is a warning, not a failure: the timeline is still printed and the exit
    // code stays 0. The warning goes to `err`, which keeps `out` to entry and reload lines.
    if (!DeskFolder::url(lookup)) {
      err << "vantrel-widgets: no app-group folder (the build's VANTREL_APP_GROUP is empty or has no folder): "
             "the entries show what an empty folder gives.\n";
    }
    const TimelineOutline shown = widget->timeline(now, calendar, lookup);
    for (const TimelineOutline::Entry& entry : shown.entries) {
      out << "entry " << DateCoding::iso8601(entry.date) << " " << entry.shows << "\n";
    }
    // Any policy other than ReloadAfter is printed as never, so a further kind of policy would
    // need its own branch here.
    if (const auto* after = std::get_if<Kit::ReloadAfter>(&shown.policy)) {
      out << "reload after " << DateCoding::iso8601(after->date) << "\n";
    } else {
      out << "reload never\n";
    }
    return 0;
  }
  if (std::holds_alternative<Help>(command)) {
    out << usageText();
    return 0;
  }
  // The same usage text goes to `out` with code 0 when asked for, but to `err` with code 2 after a
  // mistake.
  if (const auto* usage = std::get_if<Usage>(&command)) {
    err << "vantrel-widgets: " << usage->problem << "\n" << usageText();
    return kUsage;
  }
  for (const BundledWidget& widget : VantrelWidgetBundle::widgets()) out << widget.configuration.kind << "\n";
  return 0;
}

Calendar currentCalendar() { return Calendar{.locale = std::nullopt, .timeZone = LocalTime::zoneIdentifier()}; }

namespace {
// A static inside a function is built on first use, so the list is ready even if it is asked for
// while other globals are still being initialised.
std::vector<std::string>& kept() {
  static std::vector<std::string> arguments;
  return arguments;
}
}  // namespace

// Copies the strings, so `argv` need not outlive the call, and replaces whatever an earlier call
// stored. Reading stops at `argc` or at the first null pointer, whichever comes first; a null
// `argv` leaves the list empty.
void keepArguments(int argc, const char* const* argv) {
  std::vector<std::string>& arguments = kept();
  arguments.clear();
  for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
}

// Returns the stored list itself, not a copy, so a later `keepArguments` changes what a held
// reference shows.
const std::vector<std::string>& arguments() { return kept(); }

}  // namespace WidgetMain

}  // namespace vantrel

// C linkage gives the entry a plain symbol name that can be called without C++ name mangling. If
// no arguments were stored, `read` sees an empty list and the kinds are printed.
extern "C" std::int32_t VantrelWidgets_main(void) {
  using namespace vantrel;
  return WidgetMain::run(WidgetMain::read(WidgetMain::arguments()), currentDate(), WidgetMain::currentCalendar(),
                         DeskFolder::Lookup::standard(), std::cout, std::cerr);
}
