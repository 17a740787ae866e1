/*
 * Chooses one app from those playing sound, preferring the frontmost, and returns a copy of it.
 */
#include "VantrelCore/Meetings/HandNotesSource.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::HandNotesSource {

std::optional<Player> app(const std::vector<Player>& playing, const std::optional<std::string>& frontmost) {
  if (frontmost) {
    const auto front = std::find_if(playing.begin(), playing.end(),
                                    [&](const Player& p) { return p.bundleID == *frontmost; });
    if (front != playing.end()) return *front;
  }
  if (playing.empty()) return std::nullopt;
  return *std::min_element(playing.begin(), playing.end(), [](const Player& a, const Player& b) {
    // The bundle id decides only between equal names, so two apps with the same name give the same
    // choice whatever their order in the list.
    if (const int order = Text::plainCompare(a.name, b.name); order != 0) return order < 0;
    return Text::plainCompare(a.bundleID, b.bundleID) < 0;
  });
}

}  // namespace vantrel::HandNotesSource
