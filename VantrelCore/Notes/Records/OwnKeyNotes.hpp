#pragma once
// Notes written with the user's own Anthropic key. So far only the reasons a
// request failed, which the notes writer state keeps.
#include <optional>
#include <string_view>

namespace vantrel {

struct OwnKeyNotes {
  // Stored as the case name.
  enum class Problem { badKey, noCredit, notAllowed, tooLong, busy, unavailable, offline, nothingHeldUp };

  // Exact match of a stored name; any other text gives nothing.
  static std::optional<Problem> problemFrom(std::string_view raw);
};

std::string_view rawValue(OwnKeyNotes::Problem problem);

}  // namespace vantrel
