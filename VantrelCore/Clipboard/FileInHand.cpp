/*
 * Decides from button, movement and timer events whether files are being dragged. `pressed` stores
 * the baseline count without which `dragged` does nothing. The first changed count settles
 * `carrying` for the rest of the press, and `released` or `tick` lets held files go.
 */
#include "VantrelCore/Clipboard/FileInHand.hpp"

#include "VantrelCore/Clipboard/TrayDropKind.hpp"

namespace vantrel {

bool FileInHand::pressed(std::optional<long long> changeCount) {
  const bool wasHeld = isHeld;
  baseline = changeCount;
  carrying.reset();
  lastLook.reset();
  lastMove.reset();
  isHeld = false;
  return wasHeld;
}

bool FileInHand::dragged(Date now, const ChangeCount& changeCount, const TypeIdentifiers& types) {
  lastMove = now;
  if (!carrying) {
    if (!baseline) return false;
    if (lastLook) {
      const double since = now - *lastLook;
      if (since >= 0 && since < lookInterval) return false;
    }
    lastLook = now;
    if (changeCount() == *baseline) return false;
    carrying = TrayDropKind::classify(types()).isSupported();
    // The stored false also ends later looks, since the block above runs only while `carrying` is
    // absent.
    if (!*carrying) return false;
    isHeld = true;
    return true;
  }
  // Reached when `tick` let the files go but the pointer moves again: the stored answer takes them
  // back without another pasteboard read.
  if (*carrying && !isHeld) {
    isHeld = true;
    return true;
  }
  return false;
}

bool FileInHand::released() {
  const bool wasHeld = isHeld;
  baseline.reset();
  carrying.reset();
  isHeld = false;
  return wasHeld;
}

bool FileInHand::tick(Date now, bool buttonDown) {
  if (!isHeld || buttonDown) return false;
  if (!lastMove) return false;
  // The last move counts for `silence` after it; a move stamped later than
  // now never counts, like every other time window here.
  const double since = now - *lastMove;
  if (!(since >= 0 && since < silence)) {
    isHeld = false;
    return true;
  }
  return false;
}

bool FileInHand::turnsOpenPanelToShelf(bool held, bool draggingOut, bool panelIsTaken, bool arranging) {
  return held && !draggingOut && !panelIsTaken && !arranging;
}

}  // namespace vantrel
