#pragma once
// Where a meeting's notes will be written, from the online notes option and
// the Mac's on-device model, with the lines that explain it to the user.
#include <string>
#include <variant>

#include "VantrelCore/Notes/Records/ModelAvailability.hpp"

namespace vantrel {

struct NotesPlace {
  // The online notes option as the host app knows it.
  struct Online {
    bool exists = false;     // offered in this app at all
    bool settingOn = false;  // "Write notes online" is on
    bool blocked = true;     // cannot be used at the moment
    bool operator==(const Online&) const = default;
    static Online none() { return Online{false, false, true}; }
  };

  // What the user can do about a meeting that gets the transcript only.
  enum class Hint { none, switchOn };

  // By the online notes service; `macFallback`: the Mac's model can stand in
  // when the service cannot be reached.
  struct WrittenOnline {
    bool macFallback = false;
    bool operator==(const WrittenOnline&) const = default;
  };
  // No notes: the Mac keeps the transcript only.
  struct TranscriptOnly {
    Hint hint = Hint::none;
    bool operator==(const TranscriptOnly&) const = default;
  };
  // By the Mac's on-device model.
  struct Mac {
    bool operator==(const Mac&) const = default;
  };
  // By the on-device model once Apple Intelligence is on; the transcript until then.
  struct NeedsAppleIntelligence {
    bool operator==(const NeedsAppleIntelligence&) const = default;
  };

  std::variant<WrittenOnline, TranscriptOnly, Mac, NeedsAppleIntelligence> value;

  bool operator==(const NotesPlace&) const = default;

  static NotesPlace of(const Online& online, const ModelAvailability& availability);

  // Shown where notes are offered or started.
  std::string offerLine() const;
  // Shown in Settings.
  std::string settingsLine() const;
};

}  // namespace vantrel
