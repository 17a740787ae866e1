#pragma once
// The Dock icon follows the app's own windows: a regular app with a Dock icon
// and menu bar while any of them is open (on screen or minimised), an
// accessory without one when all are closed. Pure rules over the windows'
// states; the host app tracks its windows and switches the policy.
#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::DockPresence {

enum class WindowState { onScreen, minimised, closed };
enum class Policy { regular, accessory };

// One of the app's windows; `Id` identifies it (hashable, safe to pass
// between threads).
template <class Id>
struct Tracked {
  Id id;
  WindowState state = WindowState::closed;
  std::int64_t lastUsed = 0;  // larger is more recent
  bool operator==(const Tracked&) const = default;
};

// Regular as soon as one window is not closed; accessory otherwise (also
// for none).
template <class States>
Policy policy(const States& states) {
  for (const WindowState state : states) {
    if (state != WindowState::closed) return Policy::regular;
  }
  return Policy::accessory;
}

// The window to bring back on reopening: the most recently used on-screen
// one, else the most recently used minimised one, else none; the earlier in
// the list wins a tie. Closed windows never.
template <class Id>
std::optional<Id> reopenTarget(const std::vector<Tracked<Id>>& windows) {
  for (const WindowState wanted : {WindowState::onScreen, WindowState::minimised}) {
    const Tracked<Id>* best = nullptr;
    for (const auto& window : windows) {
      if (window.state == wanted && (best == nullptr || window.lastUsed > best->lastUsed)) best = &window;
    }
    if (best != nullptr) return best->id;
  }
  return std::nullopt;
}

// From regular to accessory while active: the focus goes back to another app.
bool handsFocusBack(Policy from, Policy to, bool isActive);
// From accessory to regular while it was active: the menu bar must redraw.
bool redrawsMenuBar(Policy from, Policy to, bool wasActive);

}  // namespace vantrel::DockPresence
