#pragma once
// Where a meeting's notes are written: by the online notes service or on the
// Mac, from the facts the host app gathers at that moment; and the texts of
// the person's "Write notes online" setting with the rule that reads its
// stored value. Nothing here sends anything or reads the clock. Pure values.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantrel {

// What the route is decided from; the host app builds one per decision.
struct CloudNotesConditions {
  bool hiddenSwitch = false;          // the host's switch that allows online notes at all
  std::optional<bool> setting{};      // the person's setting as stored; absent counts as on
  bool hasServer = false;             // this build knows the service's address
  bool online = false;                // the Mac has a network connection now
  long long words = 0;                // words said in the meeting
  long long promptSize = 0;           // the online prompt in UTF-16 units (CloudNotes::size)
  bool operator==(const CloudNotesConditions&) const = default;
};

struct CloudNotesRoute {
  // Why the route keeps a meeting's notes on the Mac.
  enum class Reason {
    hiddenSwitchOff,  // the hidden switch for online notes is off
    settingOff,       // the user's setting for online notes is off
    noServer,         // no address of the online notes service is set
    tooShort,         // fewer than 20 words were said
    tooLong,          // the prompt would be too long for the service
    offline,          // the Mac is offline
  };

  // The notes are written on the Mac, for `reason`.
  struct Mac {
    Reason reason = Reason::offline;
    bool operator==(const Mac&) const = default;
  };
  // The notes go to the online notes service.
  struct Online {
    bool operator==(const Online&) const = default;
  };

  std::variant<Mac, Online> value;

  bool operator==(const CloudNotesRoute&) const = default;

  // The fewest words for online notes.
  static constexpr long long fewestWords = 20;
  // The most UTF-16 units of prompt the service takes.
  static constexpr long long promptLimit = 390000;

  // The first failing test, in this order: hidden switch, setting, server,
  // words, prompt size, network; `online` when all pass.
  static CloudNotesRoute decide(const CloudNotesConditions& conditions);

  // Kept on the Mac only for being offline: such notes go online once the Mac is back.
  bool waitsForOnline() const;

  // The log word of a reason ("switched off", "too little said", ...).
  static std::string_view logName(Reason reason);
};

// The texts and the reading rule of the "Write notes online" setting.
namespace CloudNotesSetting {

// "Write notes online", localised.
std::string title();
// The explanation when the service writes with Google's Gemini, localised.
std::string subtitle();
// The explanation for a service that writes with OpenAI's GPT when `openAI`, else `subtitle()`.
std::string subtitle(bool openAI);
// Nothing stored or true stored: on; false stored: off.
bool isOn(std::optional<bool> stored);

}  // namespace CloudNotesSetting

}  // namespace vantrel
