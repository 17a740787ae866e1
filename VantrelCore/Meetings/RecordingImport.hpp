#pragma once
// Taking in a sound file as a meeting: which files count as sound, the title
// a file's name gives, the start time to give the meeting, the length label,
// the message for a file that cannot be read, and the progress model shown
// while the import runs. The host app reads, transcribes and stores; these
// are its decisions and texts.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel::RecordingImport {

// How many times faster than real time a recording is written down.
inline constexpr double speed = 6;

// File-name extensions taken as sound, in lower case.
const std::set<std::string>& soundExtensions();

// "Recording" in the app's language: the title of a file name that leaves nothing.
const std::string& fallbackTitle();

// The title of a file name or path: its last component without a short
// extension of letters and digits ("Team_sync 2025.M4A" gives "Team sync 2025"),
// underscores as spaces, white space collapsed. Never empty.
std::string title(std::string_view forFile);

// The file's extension, in lower case, is a sound extension.
bool isSound(const std::filesystem::path& file);

// The meeting's start: the recorded date, else the modification date less the
// length, never later than now less the length; dates after now are ignored.
Date startedAt(std::optional<Date> recorded, std::optional<Date> modified, double seconds, Date now);

// "1:59" under two minutes, else "2 min".
std::string length(double seconds);

// The message for a file that cannot be read as sound.
std::string unreadable(std::string_view fileName);

enum class Stage { opening = 0, listening = 1, voices = 2, notes = 3 };
std::optional<Stage> stageFrom(int raw);

struct Step {
  enum class State { done, now, later };
  std::string text;
  State state = State::later;
  std::optional<std::string> detail;
  bool operator==(const Step&) const = default;
};

struct Progress {
  Stage stage = Stage::opening;
  std::string fileName;
  double seconds = 0;  // the recording's length, at least 0
  double heard = 0;    // seconds written down so far, 0 to `seconds`
  bool tellsVoices = false;
  double speed = RecordingImport::speed;  // at least 1

  Progress() = default;
  // Clamps: lengths not below 0 (not a number as 0), `heard` not above
  // `seconds`, `speed` at least 1 (not a number as 1).
  Progress(Stage stage, std::string fileName, double seconds, double heard, bool tellsVoices, double speed);

  bool operator==(const Progress&) const = default;

  // The part done, 0 to 0.99.
  double fraction() const;
  int percent() const;
  // Estimated seconds left.
  double timeLeft() const;
  std::string timeLeftSentence() const;
  std::string timeLeftShort() const;
  std::string doing() const;
  std::string heading() const;
  // "0:40 of 1:30", or "12 of 45 min".
  std::string heardWords() const;
  std::vector<Step> steps() const;
};

}  // namespace vantrel::RecordingImport
