/*
 * Compares the policy before and after a switch; each rule matches one direction only, so an
 * unchanged policy triggers neither.
 */
#include "VantrelCore/Readouts/DockPresence.hpp"

namespace vantrel::DockPresence {

bool handsFocusBack(Policy from, Policy to, bool isActive) {
  return from == Policy::regular && to == Policy::accessory && isActive;
}

bool redrawsMenuBar(Policy from, Policy to, bool wasActive) {
  return from == Policy::accessory && to == Policy::regular && wasActive;
}

}  // namespace vantrel::DockPresence
