/*
 * Gathers the task boxes from the notes pages of one day's calls into a snapshot, stores and
 * reloads it as JSON, and ticks single boxes on a page. Snapshots are changed by copy: rolling to
 * another day, setting an item or reordering leaves the original as it was. Two numberings are in
 * play: items are numbered by the to-dos that boxes() yields, while ticking and boxTexts count the
 * lines on which MeetingPage::taskBox finds a box. The two agree only where the page reader takes
 * each such line as a to-do.
 */
#include "VantrelCore/Desk/DeskTodos.hpp"

#include <algorithm>

#include "VantrelCore/Desk/DeskSupport.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// One table drives both encoding and decoding, so a key changed here changes in both directions at
// once.
constexpr auto kTodoItemFields = Json::fields(
    Json::required("at", &DeskTodos::Item::at, Json::iso8601), Json::required("call", &DeskTodos::Item::call),
    Json::required("done", &DeskTodos::Item::done), Json::required("folder", &DeskTodos::Item::folder),
    Json::required("index", &DeskTodos::Item::index), Json::required("text", &DeskTodos::Item::text));

constexpr auto kTodosFields = Json::fields(Json::required("calls", &DeskTodos::calls),
                                      Json::required("day", &DeskTodos::day, Json::iso8601),
                                      Json::required("items", &DeskTodos::items),
                                      Json::optional("surface", &DeskTodos::surface, DeskSurfaces::coder));

// Reads the line as if it were a whole page, so nothing on the lines around it influences the
// result.
std::optional<std::string> todoOf(std::string_view line) {
  const auto found = DeskTodos::boxes(line);
  if (found.empty()) return std::nullopt;
  return found.front().text;
}

}  // namespace

// The text is no part of the id: if boxes are added or removed above this one, the same id names a
// different to-do in the next snapshot.
std::string DeskTodos::Item::id() const { return folder + "#" + std::to_string(index); }

JsonValue DeskTodos::Item::toJson() const { return Json::encode(*this, kTodoItemFields); }
DeskTodos::Item DeskTodos::Item::fromJson(const JsonValue& json) { return Json::decode(json, kTodoItemFields); }
JsonValue DeskTodos::toJson() const { return Json::encode(*this, kTodosFields); }
DeskTodos DeskTodos::fromJson(const JsonValue& json) { return Json::decode(json, kTodosFields); }

DeskTodos DeskTodos::today(const std::vector<Call>& calls, Date now, const Calendar& calendar) {
  // Pointers into `calls` spare copying records and whole pages; they stay valid because the
  // vector is not changed here.
  std::vector<const Call*> kept;
  for (const Call& call : calls) {
    if (calendar.isSameDay(call.record.startedAt, now)) kept.push_back(&call);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const Call* a, const Call* b) {
    return DeskSupport::sortable(a->record.startedAt) < DeskSupport::sortable(b->record.startedAt);
  });
  DeskTodos snapshot = empty(calendar.startOfDay(now));
  for (const Call* call : kept) {
    if (!call->page) continue;
    const std::vector<Box> found = boxes(*call->page);
    if (found.empty()) continue;
    // Counted only after both checks: three calls today with two boxes, no boxes and no page give
    // calls = 1 and two items.
    ++snapshot.calls;
    const std::string title = MeetingFiles::title(call->record, false);
    for (std::size_t i = 0; i < found.size(); ++i) {
      // The values are matched to Item's fields by position, so this list must follow their
      // declared order; swapped strings would still compile. The index restarts at 0 for each
      // call, and the folder keeps the ids apart.
      snapshot.items.push_back(Item{found[i].text, title, call->record.startedAt, found[i].done, call->folder,
                                    static_cast<std::int64_t>(i)});
    }
  }
  return snapshot;
}

DeskTodos DeskTodos::empty(Date on) {
  DeskTodos snapshot;
  snapshot.day = on;
  return snapshot;
}

DeskTodos DeskTodos::on(Date date, const Calendar& calendar) const {
  if (calendar.isSameDay(day, date)) return *this;
  DeskTodos rolled = empty(calendar.startOfDay(date));
  rolled.surface = surface;
  return rolled;
}

DeskTodos DeskTodos::setting(std::string_view id, bool done) const {
  DeskTodos copy = *this;
  // The loop runs on after a match, so items sharing an id change together; an unknown id gives an
  // equal copy.
  for (Item& item : copy.items) {
    if (item.id() == id) item.done = done;
  }
  return copy;
}

std::int64_t DeskTodos::left() const {
  return std::count_if(items.begin(), items.end(), [](const Item& item) { return !item.done; });
}
std::int64_t DeskTodos::ticked() const { return static_cast<std::int64_t>(items.size()) - left(); }
// With no items left() is 0 too, so the first test keeps an empty day from counting as finished.
bool DeskTodos::allDone() const { return !items.empty() && left() == 0; }

std::vector<DeskTodos::Item> DeskTodos::openFirst() const {
  std::vector<Item> ordered = items;
  // Stable, so done A, open B, done C, open D becomes B, D, A, C.
  std::stable_partition(ordered.begin(), ordered.end(), [](const Item& item) { return !item.done; });
  return ordered;
}

std::vector<DeskTodos::Box> DeskTodos::boxes(std::string_view in) {
  std::vector<Box> result;
  for (const auto& block : MeetingPage::blocks(in)) {
    // The first test asks whether the item has a box at all, the dereference whether it is ticked;
    // plain list items are skipped.
    if (const auto* item = block.item(); item && item->checked) result.push_back(Box{item->text, *item->checked});
  }
  return result;
}

std::optional<std::string> DeskTodos::ticking(std::string_view page, long long index,
                                              const std::optional<std::string>& text, bool done) {
  if (index < 0) return std::nullopt;
  std::vector<std::string> lines = Text::split(page, "\n");
  long long number = 0;
  for (auto& line : lines) {
    const auto box = MeetingPage::taskBox(line);
    if (!box) continue;
    // Only box lines advance the count: for index 1 the first box compares 0 and moves on, the
    // second compares 1 and is taken.
    if (number++ != index) continue;
    // A box line that the reader does not take as a to-do yields nothing, which differs from any
    // given text, so it is refused here; without `text` it can still be set.
    if (text && todoOf(line) != *text) return std::nullopt;
    line = MeetingPage::settingBox(line, *box, done);
    return Text::join(lines, "\n");
  }
  return std::nullopt;
}

std::vector<std::optional<std::string>> DeskTodos::boxTexts(std::string_view page) {
  std::vector<std::optional<std::string>> result;
  for (const auto& line : Text::split(page, "\n")) {
    // The empty entry holds the line's place, so a position in the result can be passed to
    // `ticking` as its index.
    if (MeetingPage::taskBox(line)) result.push_back(todoOf(line));
  }
  return result;
}

namespace DeskWords {

const std::string& name() { return Localized::kept("Call to-dos"); }
const std::string& blurb() { return Localized::kept("The to-dos from today's calls. Tick them off here."); }
const std::string& small() { return Localized::kept("To-dos"); }
const std::string& medium() { return Localized::kept("To-dos from today's calls"); }
const std::string& large() { return Localized::kept("From today's calls"); }
const std::string& allDone() { return Localized::kept("All done"); }
const std::string& leftFromToday() { return Localized::kept("left from today's calls"); }
const std::string& nothingTitle() { return Localized::kept("No to-dos yet"); }
const std::string& nothingLine() { return Localized::kept("To-dos from today's calls will show here."); }
const std::string& tick() { return Localized::kept("Tick"); }
const std::string& untick() { return Localized::kept("Untick"); }

std::string left(long long n) { return Localized::format("%lld left", {n}); }
std::string doneOf(long long done, long long of) { return Localized::format("%lld of %lld done", {done, of}); }
std::string tickedToday(long long ticked, long long of) {
  return Localized::format("%lld of %lld ticked today", {ticked, of});
}
std::string allTicked(long long things, long long calls) {
  // Tested before the calls, so allTicked(1, 3) still names one call, while zero things fall
  // through to the plural forms.
  if (things == 1) return Localized::text("1 thing from 1 call, ticked.");
  if (calls == 1) return Localized::format("%lld things from 1 call, all ticked.", {things});
  return Localized::format("%lld things from %lld calls, all ticked.", {things, calls});
}
std::string things(long long things, long long calls) {
  if (things == 1) return Localized::text("1 thing from 1 call");
  if (calls == 1) return Localized::format("%lld things from 1 call", {things});
  return Localized::format("%lld things from %lld calls", {things, calls});
}

}  // namespace DeskWords

}  // namespace vantrel
