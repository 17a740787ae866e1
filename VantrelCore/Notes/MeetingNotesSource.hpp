#pragma once
// A meeting as the on-device model can read it. The transcript is kept per
// speaker in stretches of one recognition language; a stretch in a language
// the model cannot read is replaced by the lines a second recogniser heard
// in a readable language (the record's shadow lines), when there are any,
// and is otherwise left unread and its language reported. Also the sentence
// for the notes page that says from which version the notes were written.
//
// A plain value built once; the host app's `canRead` is called while it is
// built, at most once per language code, and never kept.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"

namespace vantrel {

struct MeetingNotesSource {
  // Whether the on-device model reads text in a language, given an
  // identifier as stored in the record ("es-ES").
  using CanRead = std::function<bool(const std::string& identifier)>;

  // The record with its segments and languages replaced; all else as given.
  MeetingRecord record;
  // "Written from an English version of the call, because Apple Intelligence
  // can't read Catalan yet."; nothing when no shadow line was used.
  std::optional<std::string> line;
  // Identifiers of stretches left unread (with lines and no readable shadow
  // lines), each once, in the order met.
  std::vector<std::string> unreadable;
  // The segments the model reads, by start, echoes removed.
  std::vector<MeetingSegment> readable;

  MeetingNotesSource(const MeetingRecord& record, const CanRead& canRead);

  // The line's fixed pieces: `lineStart`, "a " or "an " and the version's
  // language, `lineMarker`, the unread languages joined by " or ", `lineEnd`.
  // The shown page reads the line back with them.
  static constexpr std::string_view lineStart = "Written from ";
  static constexpr std::string_view lineMarker = " version of the call, because Apple Intelligence can't read ";
  static constexpr std::string_view lineEnd = " yet.";
};

}  // namespace vantrel
