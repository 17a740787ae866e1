// Recording import: sound files, start time, length label, messages and the
// progress model.
#include "VantrelCore/Meetings/RecordingImport.hpp"

#include <algorithm>
#include <cmath>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Meetings/WorkspaceLayout.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

// An imported recording without a stored end gets one from its length. Nothing is returned for a
// meeting that has neither.
std::optional<Date> MeetingRecord::shownEnd() const {
  if (endedAt) return endedAt;
  if (recording) return startedAt + recording->seconds;
  return std::nullopt;
}

namespace RecordingImport {

namespace {

// In seconds. Shorter recordings are shown as a clock time, while 120 itself already counts in
// minutes.
constexpr double kShortRecording = 120;

// Every comparison with a not-a-number value is false, so it would slip past `value < 0` and needs
// its own test.
double notNegative(double value) { return std::isnan(value) || value < 0 ? 0 : value; }

}  // namespace

// The entries must stay in lower case, since `isSound` lowers the file's extension before the
// lookup.
const std::set<std::string>& soundExtensions() {
  static const std::set<std::string> extensions{"m4a", "mp3", "wav", "aif", "aiff", "aifc", "caf", "aac", "m4b",
                                                "mp4", "mov", "flac", "opus", "ogg", "oga", "amr", "3gp"};
  return extensions;
}

bool isSound(const std::filesystem::path& file) {
  const std::string extension = WorkspaceLayout::splitExtension(file.filename().string()).second;
  return soundExtensions().contains(Text::lowercased(extension));
}

// With now at 1000 and a length of 300, `latest` is 700. A recorded date of 900 is pulled back to
// 700, and a modification date of 800 gives 500, as it is taken for the end of the sound.
Date startedAt(std::optional<Date> recorded, std::optional<Date> modified, double seconds, Date now) {
  const double length = notNegative(seconds);
  const Date latest = now - length;
  if (recorded && *recorded <= now) return std::min(*recorded, latest);
  if (modified && *modified <= now) return std::min(*modified - length, latest);
  return latest;
}

std::string length(double seconds) {
  if (seconds < kShortRecording) return MeetingFiles::clock(seconds);
  return Localized::format("%lld min", {MeetingFiles::wholeMinutes(seconds)});
}

std::string unreadable(std::string_view fileName) {
  return Localized::format("Vantrel can't read \u201C%@\u201D as sound. Try one saved as M4A, MP3 or WAV.",
                           {std::string(fileName)});
}

std::optional<Stage> stageFrom(int raw) {
  // The bounds follow the values of `Stage` and must move with them, as the cast itself checks
  // nothing.
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<Stage>(raw);
}

Progress::Progress(Stage stage, std::string fileName, double seconds, double heard, bool tellsVoices, double speed)
    : stage(stage), fileName(std::move(fileName)), tellsVoices(tellsVoices) {
  // In this body a plain name means the raw argument, so the fields need `this->`. The length is
  // cleaned first because `heard` is capped by it: a length of -5 with 10 heard gives 0 for both.
  this->seconds = notNegative(seconds);
  this->heard = std::min(notNegative(heard), this->seconds);
  // At least 1, so that `estimate` can divide by it.
  this->speed = std::isnan(speed) || speed < 1 ? 1 : speed;
}

namespace {

// Seconds of work, not of sound. `voicesEnd` and `total` are counted from the start and include
// the stages before them.
struct Estimate {
  double listen = 0;
  double voicesEnd = 0;
  double total = 0;
  double done = 0;
};

Estimate estimate(const Progress& progress) {
  Estimate e;
  const double s = progress.seconds;
  // For 600 seconds of sound at speed 6 with voices told apart, `listen` is 100, `voicesEnd` 100 +
  // 7.2 + 8 = 115.2 and `total` 12 + 15 + 115.2 = 142.2.
  e.listen = s / progress.speed;
  e.voicesEnd = e.listen + s * (progress.tellsVoices ? 0.012 : 0.004) + 8;
  e.total = s * 0.02 + 15 + e.voicesEnd;
  // Only listening moves within its stage, by what has been heard. The others stand at the work
  // finished before them.
  switch (progress.stage) {
    case Stage::opening: e.done = 0; break;
    case Stage::listening: e.done = progress.heard / progress.speed; break;
    case Stage::voices: e.done = e.listen; break;
    case Stage::notes: e.done = e.voicesEnd; break;
  }
  return e;
}

}  // namespace

// Halfway through listening in the 600-second example, 50 of 142.2 gives 0.35. The tests are
// written as `!(x > 0)` so that a not-a-number value also ends as 0.
double Progress::fraction() const {
  const Estimate e = estimate(*this);
  if (!(e.total > 0)) return 0;
  const double part = e.done / e.total;
  if (!(part > 0)) return 0;
  return std::min(part, 0.99);
}

int Progress::percent() const { return static_cast<int>(std::floor(fraction() * 100)); }

double Progress::timeLeft() const {
  const Estimate e = estimate(*this);
  const double left = e.total - e.done;
  return left > 0 ? left : 0;
}

std::string Progress::timeLeftSentence() const {
  const double t = timeLeft();
  // During the notes the time left stays at 15 plus 0.02 of the length, so this shows for
  // recordings under 250 seconds. It must come before the wider test for 45.
  if (stage == Stage::notes && t < 20) return Localized::text("Almost done.");
  if (t < 45) return Localized::text("Less than a minute left.");
  const long long m = MeetingFiles::wholeMinutes(t);
  if (m > 1) return Localized::format("About %lld minutes left.", {m});
  return Localized::text("About a minute left.");
}

// Uses the same limits as `timeLeftSentence`. No singular is needed, as "min" fits one and many.
std::string Progress::timeLeftShort() const {
  const double t = timeLeft();
  if (stage == Stage::notes && t < 20) return Localized::text("almost done");
  if (t < 45) return Localized::text("under a minute left");
  return Localized::format("about %lld min left", {MeetingFiles::wholeMinutes(t)});
}

std::string Progress::doing() const {
  switch (stage) {
    case Stage::opening:
    case Stage::listening:
      return Localized::text("Reading the recording");
    case Stage::voices:
      // Without telling voices apart, this stage keeps the text of the one before it.
      return tellsVoices ? Localized::text("Telling the voices apart") : Localized::text("Reading the recording");
    case Stage::notes:
      return Localized::text("Writing the notes");
  }
  return {};
}

std::string Progress::heading() const {
  if (stage == Stage::opening || stage == Stage::listening) return Localized::text("Listening to the recording");
  return doing();
}

std::string Progress::heardWords() const {
  if (seconds < kShortRecording) {
    return Localized::format("%@ of %@", {MeetingFiles::clock(heard), MeetingFiles::clock(seconds)});
  }
  const long long whole = MeetingFiles::wholeMinutes(seconds);
  // A minute counts once it is full: 754 seconds heard give 12. The smaller value is shown below,
  // so the count never passes the length.
  const long long heardMinutes = Numbers::saturating<long long>(std::floor(heard / 60.0));
  return Localized::format("%lld of %lld min", {std::min(whole, heardMinutes), whole});
}

std::vector<Step> Progress::steps() const {
  // Compares by the order of `Stage`, so its values must stay in the order of the work.
  const auto state = [this](Stage of) {
    if (stage == of) return Step::State::now;
    return stage > of ? Step::State::done : Step::State::later;
  };
  std::vector<Step> result;
  if (stage == Stage::opening) {
    result.push_back({Localized::format("Opening \u201C%@\u201D", {fileName}), Step::State::now, std::nullopt});
  } else {
    result.push_back({Localized::format("Opened \u201C%@\u201D", {fileName}), Step::State::done, std::nullopt});
  }
  Step listening{Localized::text("Writing down what was said"), state(Stage::listening), std::nullopt};
  if (listening.state == Step::State::now) listening.detail = heardWords();
  result.push_back(std::move(listening));
  // Left out when voices are not told apart, which makes the list three steps long instead of
  // four.
  if (tellsVoices) result.push_back({Localized::text("Telling the voices apart"), state(Stage::voices), std::nullopt});
  result.push_back({Localized::text("Writing the notes"),
                    stage == Stage::notes ? Step::State::now : Step::State::later, std::nullopt});
  return result;
}

}  // namespace RecordingImport

}  // namespace vantrel
