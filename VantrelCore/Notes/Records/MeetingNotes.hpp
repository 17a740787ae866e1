#pragma once
// The notes of one meeting. So far only the title rule, which the meeting
// record also applies to its topic.
#include <optional>
#include <string>

namespace vantrel {

struct MeetingNotes {
  // The longest title, in characters.
  static constexpr int titleLimit = 60;

  // A proposed title (from a model or the user) in its clean form: the first
  // non-empty line without citations, a leading "Title:" label, quote marks
  // and trailing full stops, cut to `titleLimit` characters at a space.
  // Nothing when nothing is left or the title is a placeholder ("Meeting",
  // "Untitled", "Sin título", ...).
  static std::optional<std::string> cleanedTitle(const std::optional<std::string>& title);
};

}  // namespace vantrel
