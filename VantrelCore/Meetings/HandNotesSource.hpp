#pragma once
// The app that notes started by hand (the Take notes button) are credited to.
#include <optional>
#include <string>
#include <vector>

namespace vantrel::HandNotesSource {

// An app that is playing sound.
struct Player {
  std::string bundleID;
  std::string name;
  bool operator==(const Player&) const = default;
};

// The app in front when it is playing sound; else the playing app whose name
// (then bundle id) comes first in plain text order; nothing when none plays.
std::optional<Player> app(const std::vector<Player>& playing, const std::optional<std::string>& frontmost);

}  // namespace vantrel::HandNotesSource
