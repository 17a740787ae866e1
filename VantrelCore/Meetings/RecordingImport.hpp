#pragma once
// Taking in a sound file as a meeting. So far only the meeting title that a
// sound file's name gives.
#include <string>
#include <string_view>

namespace vantrel::RecordingImport {

// "Recording" in the app's language: the title of a file name that leaves nothing.
const std::string& fallbackTitle();

// The title of a file name or path: its last component without a short
// extension of letters and digits ("Team_sync 2025.M4A" gives "Team sync 2025"),
// underscores as spaces, white space collapsed. Never empty.
std::string title(std::string_view forFile);

}  // namespace vantrel::RecordingImport
