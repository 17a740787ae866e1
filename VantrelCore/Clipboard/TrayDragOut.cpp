/*
 * Compares the whole bit set, not single bits: copy with move is 17, which equals neither 16 nor
 * 32, so the file is kept.
 */
#include "VantrelCore/Clipboard/TrayDragOut.hpp"

namespace vantrel {

TrayDragOutcome TrayDragOutcomes::decide(TrayDragOperation operation, bool sourceExists) {
  if (operation == TrayDragOperation::move() || operation == TrayDragOperation::delete_()) {
    return sourceExists ? TrayDragOutcome::trash : TrayDragOutcome::vanished;
  }
  return TrayDragOutcome::keep;
}

}  // namespace vantrel
