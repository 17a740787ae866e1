#pragma once
// What the live call panel shows while a call is transcribed and right after
// it ends: its stage, the lines about the call's length and new lines, which
// transcript lines get a speaker heading, what each side is saying right now,
// and the part of the running recogniser text that the finished transcript
// has not taken in yet.
//
// The host app calls these on every refresh of the panel with the meeting
// record, the recognisers' partial results, its flags and "now", and draws
// what comes back. Pure functions: nothing is kept between calls, nothing
// throws, any thread may call them. Each is one pass over its lists (a line's
// label is looked up once per call, never by searching the record per line).
// Texts are in the app's language, the English form being the key.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Meetings/MeetingTimeline.hpp"
#include "VantrelCore/Notes/CallNotesPanel.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel::CallLive {

// Seconds for which a line counts as just said.
inline constexpr double justNow = 15;
// Seconds after which a run of lines by one speaker gets its heading again.
inline constexpr double regroup = 300;

// The panel's stage.
struct Stage {
  struct Listening {  // the call runs and notes are being taken
    bool operator==(const Listening&) const = default;
  };
  struct Paused {  // the call runs and note taking is paused
    bool operator==(const Paused&) const = default;
  };
  struct Writing {  // the call ended and its notes are being written
    bool operator==(const Writing&) const = default;
  };
  struct Ready {  // the notes are saved
    long long todos = 0;
    bool operator==(const Ready&) const = default;
  };
  struct TooLittleSaid {  // saved as too little said
    bool operator==(const TooLittleSaid&) const = default;
  };
  struct Later {  // the notes will be written later
    bool operator==(const Later&) const = default;
  };
  struct TooShort {  // the call's notes were dropped
    bool operator==(const TooShort&) const = default;
  };
  struct Failed {  // writing or saving the notes failed
    std::string message{};
    bool operator==(const Failed&) const = default;
  };

  std::variant<Listening, Paused, Writing, Ready, TooLittleSaid, Later, TooShort, Failed> value{};

  bool operator==(const Stage&) const = default;
  // Listening or paused.
  bool isLive() const;
};

// What the host app knows about the notes once it tried to write them.
struct Outcome {
  struct Saved {
    CallNotesPanel::Ready ready = CallNotesPanel::Ready::notes;
    long long todos = 0;
    bool operator==(const Saved&) const = default;
  };
  struct Failed {
    std::string message{};
    bool operator==(const Failed&) const = default;
  };

  // Made from a case (`Outcome{Outcome::Saved{...}}`); there is no default.
  std::variant<Saved, Failed> value;

  bool operator==(const Outcome&) const = default;
};

// The messages the host app passes back in a failed outcome when note taking
// stops for a known reason; each looked up once, on first use, and kept.
namespace Stopped {
const std::string& noFolder();
const std::string& noSpeechModel();
const std::string& notSaved();
}  // namespace Stopped

// What one side's recogniser hears right now and has not finished as a line.
struct Hearing {
  MeetingSpeaker speaker = MeetingSpeaker::me;
  std::string text{};
  Date since = 0;  // when this partial text began
  bool operator==(const Hearing&) const = default;
};

// A heading flag per timeline entry and per hearing, in input order.
struct Headings {
  std::vector<bool> entries{};
  std::vector<bool> hearing{};
  bool operator==(const Headings&) const = default;
};

// A failed outcome first; then live (paused or listening) while the call
// runs; then dropped notes; then writing until an outcome arrives.
Stage stage(const MeetingRecord& of, bool paused, const std::optional<Outcome>& outcome);

// "42 min": the whole minutes from `from` to `to`, halves away from zero, at
// least 1; the length of a call wherever one is shown.
std::string length(Date from, Date to);
// "12 min so far".
std::string soFar(const MeetingRecord& record, Date now);
// "Call ended · 42 min"; nothing while the call runs.
std::optional<std::string> endedLine(const MeetingRecord& record);
// "1 new line", "3 new lines".
std::string newLines(long long count);
// "A summary of what was said.", "A summary and one to-do from this call.",
// "A summary and three to-dos from this call."
std::string readyDetail(long long todos);
// A number from 0 to 10 as a word in `language` (a language tag; the fixed
// English words for "en", else the locale's spell-out); any other number,
// or one the spell-out cannot write, in digits.
std::string spelled(long long value, std::string_view language);

// The line ended less than `justNow` seconds before `now` (or ends later).
bool isJustSaid(const MeetingSegment& segment, const MeetingRecord& in, Date now);
// The speech entries.
std::size_t spokenCount(const std::vector<MeetingTimeline::Entry>& entries);

// The sides' hearings with text, the user's first, none while paused; with a
// record, the user's hearing is left out when it echoes the other side's
// recent lines and hearing.
std::vector<Hearing> speaking(const std::map<MeetingSpeaker, Hearing>& hearings, bool paused,
                              const MeetingRecord* in, Date now);

// The hearing goes on from the last entry: a line of the same side without a
// voice number that ended at most 8 seconds before the hearing began.
bool continues(const Hearing& hearing, const std::vector<MeetingTimeline::Entry>& after, Date startedAt);

// Where a speaker heading is drawn: at every change of label, after anything
// that is not speech, and when a label's last heading is more than `regroup`
// seconds old.
Headings headed(const std::vector<MeetingTimeline::Entry>& entries, const std::vector<Hearing>& hearing,
                const MeetingRecord& in);

// The record with the held lines (trimmed; blank ones dropped) placed after
// the last line that starts at or before each.
MeetingRecord withHeld(const std::vector<MeetingSegment>& held, const MeetingRecord& in);

// The held texts and the guess as words joined by single spaces.
std::string inProgress(const std::vector<std::string>& held, std::string_view guess);

// The running text not yet finished: the said pieces the finished ones do not
// cover, then the guess without the words the finished pieces already hold.
std::string unfinished(const std::vector<CallLanguageFollow::Timed>& said, std::string_view guess,
                       std::optional<double> guessStart, const std::vector<CallLanguageFollow::Timed>& finished,
                       double through);

// The piece is covered by the finished pieces that reach `through`.
bool isFinished(const CallLanguageFollow::Timed& piece, const std::vector<CallLanguageFollow::Timed>& by,
                double through);

// The last `limit` characters after an ellipsis, starting at a word.
std::string newest(std::string_view text, long long limit);

// The scroll position shows the end of the content, give or take `slack`.
bool isAtEnd(double offset, double visible, double content, double slack);

}  // namespace vantrel::CallLive
