#pragma once
// The call to-dos widget's request to tick or untick a to-do on a call's notes
// page. The host app hands it to the meeting store.
#include <string>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

struct DeskTick {
  std::string folder;  // the meeting folder's name
  int index = 0;       // the task box's number on the page, from 0
  std::string text;    // the to-do as the widget showed it
  bool done = false;
  Date at = 0;

  bool operator==(const DeskTick&) const = default;

  // The folder is one plain, visible name (not empty, no "/", no leading dot)
  // and the index is not negative: the guard before any file is touched.
  bool isPlainFolder() const;
};

}  // namespace vantrel
