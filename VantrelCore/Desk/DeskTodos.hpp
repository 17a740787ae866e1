#pragma once
// The call to-dos snapshot ("desk-todos.json"): the task boxes of the notes
// pages of today's calls, the builder the host app calls, the counts and
// orders the views use, the reading and ticking of boxes on one page, and the
// widget's texts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct DeskTodos {
  // One to-do.
  struct Item {
    std::string text;         // as the notes page reader gives it
    std::string call;         // the title of the call it comes from
    Date at = 0;              // the call's start
    bool done = false;
    std::string folder;       // the call's meeting folder
    std::int64_t index = 0;   // the box's place among the page's boxes, from 0

    bool operator==(const Item&) const = default;
    // folder, "#", index: "2025-06-02 09.00 – Weekly sync#3".
    std::string id() const;

    JsonValue toJson() const;
    static Item fromJson(const JsonValue& json);
  };

  // One of today's calls as the host app passes it in (never stored).
  struct Call {
    std::string folder;
    MeetingRecord record;
    std::optional<std::string> page;  // "Notes.md", absent when the call has none
  };

  // A to-do as the page reader sees it.
  struct Box {
    std::string text;
    bool done = false;
    bool operator==(const Box&) const = default;
  };

  Date day = 0;                        // the start of the day the snapshot is for
  std::vector<Item> items;             // in display order
  std::int64_t calls = 0;              // the day's calls with at least one to-do
  std::optional<DeskSurface> surface;  // left out when absent

  bool operator==(const DeskTodos&) const = default;

  // The snapshot of the day of `now`: the calls started that day, earliest
  // first (equal starts in the given order), each with its boxes in page
  // order; a call without page or boxes adds nothing. No surface.
  static DeskTodos today(const std::vector<Call>& calls, Date now, const Calendar& calendar);
  // No items, no calls, no surface, dated exactly `on`.
  static DeskTodos empty(Date on);
  // This snapshot when it is for the day of `date`; else the empty snapshot of
  // the start of that day, keeping this snapshot's surface (a widget never
  // turns black after midnight).
  DeskTodos on(Date date, const Calendar& calendar) const;
  // A copy in which every item with the id gets `done`.
  DeskTodos setting(std::string_view id, bool done) const;

  std::int64_t left() const;    // items not done
  std::int64_t ticked() const;  // items done
  bool allDone() const;         // at least one item, none left
  // The items not done, then those done, each in their order.
  std::vector<Item> openFirst() const;

  // Every to-do on the page, in page order, as the notes page reader sees it.
  static std::vector<Box> boxes(std::string_view in);

  // The page with box line number `index` (counting the lines that hold a
  // box, from 0) set to "[x]" or "[ ]"; every other byte kept. Nothing when
  // there is no such line, or when `text` is given and the page reader's
  // to-do on that line differs from it.
  static std::optional<std::string> ticking(std::string_view page, long long index,
                                            const std::optional<std::string>& text, bool done);

  // The to-do of every box line, numbered as `ticking` numbers them; nothing
  // for a box line that the page reader does not take as a to-do.
  static std::vector<std::optional<std::string>> boxTexts(std::string_view page);

  // {"calls","day","items","surface"?}; all but "surface" required.
  JsonValue toJson() const;
  static DeskTodos fromJson(const JsonValue& json);
};

// The call to-dos widget's texts, looked up in the current language with the
// English text as the key.
namespace DeskWords {
const std::string& name();           // "Call to-dos"
const std::string& blurb();          // "The to-dos from today's calls. Tick them off here."
const std::string& small();          // "To-dos"
const std::string& medium();         // "To-dos from today's calls"
const std::string& large();          // "From today's calls"
const std::string& allDone();        // "All done"
const std::string& leftFromToday();  // "left from today's calls"
const std::string& nothingTitle();   // "No to-dos yet"
const std::string& nothingLine();    // "To-dos from today's calls will show here."
const std::string& tick();           // "Tick"
const std::string& untick();         // "Untick"
std::string left(long long n);                       // "%lld left"
std::string doneOf(long long done, long long of);    // "%lld of %lld done"
std::string tickedToday(long long ticked, long long of);  // "%lld of %lld ticked today"
// "1 thing from 1 call, ticked." / "%lld things from 1 call, all ticked." /
// "%lld things from %lld calls, all ticked."; one thing names one call.
std::string allTicked(long long things, long long calls);
// "1 thing from 1 call" / "%lld things from 1 call" / "%lld things from %lld calls".
std::string things(long long things, long long calls);
}  // namespace DeskWords

}  // namespace vantrel
