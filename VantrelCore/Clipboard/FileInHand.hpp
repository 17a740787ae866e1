#pragma once
// Noticing that the person drags files anywhere on the screen, from the drag
// pasteboard: its change count moves when a new drag starts, so the count at
// the button press is kept and compared while the pointer moves, at most
// every `lookInterval`. A held file is let go when the button goes up, or
// after `silence` with the button up and no movement (a drag that ended
// without a button-up event). Times are the host's, passed in.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

struct FileInHand {
  static constexpr double lookInterval = 0.1;  // seconds between looks at the drag pasteboard
  static constexpr double silence = 2;         // seconds without movement before a held file is let go

  bool isHeld = false;                  // files are dragged; the notch offers to catch them
  std::optional<long long> baseline;    // the change count at the button press
  std::optional<bool> carrying;         // whether this drag carries files; absent until known
  std::optional<Date> lastLook;         // when the drag pasteboard was last read
  std::optional<Date> lastMove;         // when the pointer last moved with the button down
  bool operator==(const FileInHand&) const = default;

  using ChangeCount = std::function<long long()>;
  using TypeIdentifiers = std::function<std::vector<std::string>()>;

  // The button went down: watch afresh from this count. Returns whether files
  // were held before.
  bool pressed(std::optional<long long> changeCount);
  // The pointer moved with the button down. Reads the count only when a look
  // is due (a look stamped later than `now` does not hold the next one back),
  // and the types only after the count moved; a drag found to carry no files
  // is not looked at again until the next press. True when files become held.
  bool dragged(Date now, const ChangeCount& changeCount, const TypeIdentifiers& types);
  // The button went up. Returns whether files were held.
  bool released();
  // The host's timer: true when a held file is let go after `silence` with
  // the button up and no movement (a move stamped later than `now` does not
  // count as movement).
  bool tick(Date now, bool buttonDown);

  // The open notch panel switches to the shelf when a file is held, unless
  // the drag comes out of the shelf, the panel is taken by something else or
  // windows are being arranged.
  static bool turnsOpenPanelToShelf(bool held, bool draggingOut, bool panelIsTaken, bool arranging);
};

}  // namespace vantrel
