#pragma once
// The call to-dos widget's request to tick or untick a to-do on a call's
// notes page, left as a file in the "ticks" folder for the host app, which
// hands it to the meeting store.
#include <cstdint>
#include <string>

#include "VantrelCore/Desk/DeskTodos.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct DeskTick {
  std::string folder;      // the meeting folder's name, a direct child of the meetings folder
  std::int64_t index = 0;  // the task box's number among the page's boxes, from 0
  std::string text;        // the to-do as the widget showed it
  bool done = false;       // true ticks the box, false unticks it
  Date at = 0;             // when the button was pressed

  DeskTick() = default;
  DeskTick(std::string folder, std::int64_t index, std::string text, bool done, Date at);
  // The item's folder, index and text.
  DeskTick(const DeskTodos::Item& item, bool done, Date at);

  bool operator==(const DeskTick&) const = default;

  // The guard before any file is touched: the folder passes the desk's one
  // name guard (DeskShelf::isPlainComponent) and the index is not negative.
  bool isPlainFolder() const;

  // {"at","done","folder","index","text"}, all required.
  JsonValue toJson() const;
  static DeskTick fromJson(const JsonValue& json);
};

namespace DeskShelf {
// The tick's file name in "ticks": its time in whole milliseconds since 1970
// (cut toward zero), "-", eight random upper-case hexadecimal digits, ".json".
// Throws std::invalid_argument for a time that is not finite or whose
// milliseconds do not fit in 64 bits.
std::string tickName(const DeskTick& tick);
}  // namespace DeskShelf

}  // namespace vantrel
