#pragma once
// Keeps the host app's call log small. Past a size cap the log is rewritten
// with the least useful lines left out (every-minute check-ups first, ordinary
// lines next, the opening lines of a call or notes session last) under a note
// that says lines were left out.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantrel::MeetingLogTrim {

// Size in bytes above which the log is trimmed.
inline constexpr std::size_t cap = 65536;
// Size in bytes, note included, that a trimmed log stays within.
inline constexpr std::size_t keep = 49152;
// Lines from an opening line on that are dropped last.
inline constexpr std::size_t openingLines = 60;
inline constexpr std::string_view cutNote =
    "(lines left out to keep this file small: every-minute check-ups first, a call's first lines last)";

// When the file is larger than `cap`, replaces it with `trimmed` of its text:
// a new file in the same folder, with the log's mode, renamed over the log, so
// the log is never lost half written. Failures leave the log as it was and
// are not reported. Writers should open the log for each line they append.
void trimIfNeeded(const std::filesystem::path& at, std::size_t cap, std::size_t keep);

// The log text within `keep` bytes: unchanged when its non-empty lines (an
// earlier note aside) fit; otherwise the note and the kept lines, each ending
// in a line feed.
std::string trimmed(std::string_view text, std::size_t keep);

}  // namespace vantrel::MeetingLogTrim
