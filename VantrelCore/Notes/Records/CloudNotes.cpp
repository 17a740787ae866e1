/*
 * Chooses between online and on-Mac notes from the given conditions alone, and supplies the
 * setting's texts. `decide` returns at the first failing test, and `waitsForOnline` relies on the
 * order of those tests.
 */
#include "VantrelCore/Notes/Records/CloudNotes.hpp"

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

CloudNotesRoute CloudNotesRoute::decide(const CloudNotesConditions& conditions) {
  if (!conditions.hiddenSwitch) return {Mac{Reason::hiddenSwitchOff}};
  if (!CloudNotesSetting::isOn(conditions.setting)) return {Mac{Reason::settingOff}};
  if (!conditions.hasServer) return {Mac{Reason::noServer}};
  // Both limits are inclusive: 20 words and a prompt of 390000 units still go online, 19 words or
  // 390001 units don't.
  if (conditions.words < fewestWords) return {Mac{Reason::tooShort}};
  if (conditions.promptSize > promptLimit) return {Mac{Reason::tooLong}};
  // The network comes last, so the offline reason means that every other test passed. Moved
  // earlier, it would make `waitsForOnline` true for meetings that could not go online anyway.
  if (conditions.online) return {Online{}};
  return {Mac{Reason::offline}};
}

bool CloudNotesRoute::waitsForOnline() const {
  // Null for the online route, which therefore never waits.
  const Mac* mac = std::get_if<Mac>(&value);
  return mac && mac->reason == Reason::offline;
}

std::string_view CloudNotesRoute::logName(Reason reason) {
  switch (reason) {
    case Reason::hiddenSwitchOff: return "switched off";
    case Reason::settingOff: return "switched off in Settings";
    case Reason::noServer: return "no server in this build";
    case Reason::tooShort: return "too little said";
    case Reason::tooLong: return "too long to send";
    case Reason::offline: return "offline";
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // when a new reason lacks a case.
  return "offline";
}

namespace CloudNotesSetting {

std::string title() { return Localized::text("Write notes online"); }

std::string subtitle() { return subtitle(false); }

std::string subtitle(bool openAI) {
  if (openAI) {
    return Localized::text(
        "When a meeting ends, its transcript goes through Vantrel's server to OpenAI's GPT, run by Microsoft Azure, "
        "to write better notes. Neither Vantrel, OpenAI nor Microsoft keeps it, and it isn't used to train AI. Off, "
        "or without internet, notes are written on this Mac.");
  }
  return Localized::text(
      "When a meeting ends, its transcript goes through Vantrel's server to Google's Gemini to write better notes. "
      "Neither Vantrel nor Google keeps it, and it isn't used to train AI. Off, or without internet, notes are "
      "written on this Mac.");
}

bool isOn(std::optional<bool> stored) { return stored.value_or(true); }

}  // namespace CloudNotesSetting

}  // namespace vantrel
