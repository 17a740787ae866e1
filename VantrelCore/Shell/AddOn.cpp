/*
 * Answers questions about add-ons from fixed switch tables and makes three decisions: how a launch
 * seeds the switches, which permissions an add-on still lacks, and whether the plus button fits.
 * The access check takes its list from AddOns::needs, asks the caller's callback for each state,
 * and stores what is missing with a remedy; sentence and buttonTitle then read only that stored
 * result. Seeding is the one part that writes, through the Defaults it is given, and its sentinel
 * makes later runs write nothing.
 */
#include "VantrelCore/Shell/AddOn.hpp"

#include <algorithm>

#include "VantrelCore/Platform/ListText.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

namespace MacAccesses {

std::string_view rawValue(MacAccess access) {
  // The switches in these tables have no default, so a compiler that warns about unhandled
  // enumerators can point at each place a new case needs. The return after the switch is reached
  // only by a value outside the enum, such as one made by a cast.
  switch (access) {
    case MacAccess::microphone: return "microphone";
    case MacAccess::inputMonitoring: return "inputMonitoring";
    case MacAccess::accessibility: return "accessibility";
    case MacAccess::systemAudio: return "systemAudio";
  }
  return "microphone";
}

std::string name(MacAccess access) {
  switch (access) {
    case MacAccess::microphone: return Localized::text("Microphone");
    case MacAccess::inputMonitoring: return Localized::text("Input Monitoring");
    case MacAccess::accessibility: return Localized::text("Accessibility");
    case MacAccess::systemAudio: return Localized::text("System audio");
  }
  return {};
}

bool canBeAskedAhead(MacAccess access) { return access != MacAccess::systemAudio; }

}  // namespace MacAccesses

namespace MacAccessStates {

// Maps by name, since a numeric cast would depend on both enums keeping the same order.
// fromPermissionState is the exact inverse, so a state sent both ways comes back unchanged; a new
// state needs a case in both.
DiagnosticsReport::PermissionState permissionState(MacAccessState state) {
  using P = DiagnosticsReport::PermissionState;
  switch (state) {
    case MacAccessState::allowed: return P::allowed;
    case MacAccessState::notAsked: return P::notAsked;
    case MacAccessState::notAllowed: return P::notAllowed;
    case MacAccessState::notWorking: return P::notWorking;
    case MacAccessState::restricted: return P::restricted;
    case MacAccessState::asksOnFirstUse: return P::asksOnFirstUse;
  }
  return P::notAsked;
}

MacAccessState fromPermissionState(DiagnosticsReport::PermissionState state) {
  using P = DiagnosticsReport::PermissionState;
  switch (state) {
    case P::allowed: return MacAccessState::allowed;
    case P::notAllowed: return MacAccessState::notAllowed;
    case P::notAsked: return MacAccessState::notAsked;
    case P::restricted: return MacAccessState::restricted;
    case P::asksOnFirstUse: return MacAccessState::asksOnFirstUse;
    case P::notWorking: return MacAccessState::notWorking;
  }
  return MacAccessState::notAsked;
}

}  // namespace MacAccessStates

namespace AddOns {

std::string_view id(AddOn addOn) {
  switch (addOn) {
    case AddOn::shelf: return "shelf";
    case AddOn::clipboard: return "clipboard";
    case AddOn::meetingNotes: return "meetingNotes";
    case AddOn::codingAgents: return "codingAgents";
    case AddOn::windowLayouts: return "windowLayouts";
    case AddOn::dictation: return "dictation";
  }
  return "shelf";
}

// Compares with id(), so reading and writing raw values share one table. The match is exact:
// "clipboard" finds an add-on, while "Clipboard", an empty text or a tab ID such as "tray" gives
// nullopt.
std::optional<AddOn> fromRawValue(std::string_view raw) {
  for (const AddOn addOn : all) {
    if (id(addOn) == raw) return addOn;
  }
  return std::nullopt;
}

// Tab IDs are a separate set from add-on ids: shelf has "tray" and meetingNotes has "calls", while
// clipboard has the same text in both. One can't stand in for the other.
std::optional<std::string_view> tabID(AddOn addOn) {
  switch (addOn) {
    case AddOn::shelf: return "tray";
    case AddOn::clipboard: return "clipboard";
    case AddOn::meetingNotes: return "calls";
    case AddOn::codingAgents: return "agents";
    case AddOn::windowLayouts:
    case AddOn::dictation: return std::nullopt;
  }
  return std::nullopt;
}

// The order matters: AddOnAccessCheck::check walks this list and takes its remedy from the first
// entry still missing. asks() and needsBecause() put the same permissions into words, so a change
// here needs a matching change there.
std::vector<MacAccess> needs(AddOn addOn) {
  switch (addOn) {
    case AddOn::meetingNotes: return {MacAccess::microphone, MacAccess::systemAudio};
    case AddOn::windowLayouts: return {MacAccess::accessibility};
    case AddOn::dictation: return {MacAccess::microphone, MacAccess::inputMonitoring, MacAccess::accessibility};
    case AddOn::shelf:
    case AddOn::clipboard:
    case AddOn::codingAgents: return {};
  }
  return {};
}

std::string displayName(AddOn addOn) {
  switch (addOn) {
    case AddOn::shelf: return Localized::text("Shelf");
    case AddOn::clipboard: return Localized::text("Clipboard");
    case AddOn::meetingNotes: return Localized::text("Meeting notes");
    case AddOn::codingAgents: return Localized::text("Coding agents");
    case AddOn::windowLayouts: return Localized::text("Window layouts");
    case AddOn::dictation: return Localized::text("Dictation");
  }
  return {};
}

std::string summary(AddOn addOn) {
  switch (addOn) {
    case AddOn::shelf: return Localized::text("Drop files on the notch to keep them close at hand.");
    case AddOn::clipboard: return Localized::text("Everything you copied, a shortcut away.");
    case AddOn::meetingNotes: return Localized::text("A transcript and notes for your calls.");
    case AddOn::codingAgents: return Localized::text("Answer Claude Code and other coding agents from the notch.");
    case AddOn::windowLayouts: return Localized::text("Snap windows into place with a shortcut or a drag.");
    case AddOn::dictation: return Localized::text("Hold a key and talk to type anywhere.");
  }
  return {};
}

std::string notchPlace(AddOn addOn) {
  switch (addOn) {
    case AddOn::shelf: return Localized::text("Adds a Shelf tab");
    case AddOn::clipboard: return Localized::text("Adds a Clipboard tab");
    case AddOn::meetingNotes: return Localized::text("Adds a Calls tab");
    case AddOn::codingAgents: return Localized::text("Adds Agents, by the gear");
    case AddOn::windowLayouts: return Localized::text("No tab: drag a window to the notch");
    case AddOn::dictation: return Localized::text("No tab, just the key");
  }
  return {};
}

std::string asks(AddOn addOn) {
  switch (addOn) {
    case AddOn::shelf:
    case AddOn::clipboard: return Localized::text("Asks for nothing");
    case AddOn::meetingNotes: return Localized::text("Asks for the microphone and system audio");
    case AddOn::codingAgents: return Localized::text("Asks for nothing; connects to Claude Code");
    case AddOn::windowLayouts: return Localized::text("Asks for Accessibility");
    case AddOn::dictation: return Localized::text("Asks for the microphone, Input Monitoring and Accessibility");
  }
  return {};
}

// Gives nullopt for exactly the add-ons whose needs() list is empty, as there is nothing to
// explain.
std::optional<std::string> needsBecause(AddOn addOn) {
  switch (addOn) {
    case AddOn::meetingNotes:
      return Localized::text(
          "To hear you and the other side of your calls. macOS asks about the microphone now, and about the other "
          "side's sound on your first call.");
    case AddOn::windowLayouts: return Localized::text("To move and resize your windows.");
    case AddOn::dictation:
      return Localized::text("To hear you, to notice the key you hold, and to type what you said.");
    case AddOn::shelf:
    case AddOn::clipboard:
    case AddOn::codingAgents: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace AddOns

AddOnSeed::Decision AddOnSeed::decide(const Evidence& evidence) {
  // Tested first, because once seeding has run the other evidence may be present too and would
  // read as an existing install.
  if (evidence.alreadyRan) return Decision::alreadyRan;
  // A single sign of earlier use is enough; a fresh install needs all of these flags to be false.
  if (evidence.setupFinished || evidence.setupStarted || evidence.anySwitchStored || evidence.launchedBefore) {
    return Decision::existingInstall;
  }
  return Decision::freshInstall;
}

AddOnSeed::Decision AddOnSeed::run(Defaults& in, const std::vector<std::string>& switchKeys,
                                   std::string_view setupFinishedKey, std::string_view setupStartedKey,
                                   const std::vector<std::string>& launchMarkerKeys,
                                   const std::vector<std::string>& baseOnKeys) {
  const auto present = [&](const std::string& key) { return in.contains(key); };
  Evidence evidence;
  // All evidence is gathered before anything is written. If the base switches were set first, a
  // key in both lists would make anySwitchStored true and turn a fresh install into an existing
  // one.
  evidence.alreadyRan = in.contains(sentinelKey);
  // Read by value, unlike the other keys: a stored false doesn't count as finished, whereas
  // elsewhere presence alone counts.
  evidence.setupFinished = in.boolValue(setupFinishedKey);
  evidence.setupStarted = in.contains(setupStartedKey);
  // A switch stored as false counts as well. An empty key list gives no evidence, since any_of
  // over nothing is false.
  evidence.anySwitchStored = std::any_of(switchKeys.begin(), switchKeys.end(), present);
  evidence.launchedBefore = std::any_of(launchMarkerKeys.begin(), launchMarkerKeys.end(), present);
  const Decision decision = decide(evidence);
  // Leaving before the writes keeps a base switch that was turned off after the first seeding from
  // being turned on again.
  if (decision == Decision::alreadyRan) return decision;
  if (decision == Decision::freshInstall) {
    for (const auto& key : baseOnKeys) in.set(key, true);
  }
  // Written for both remaining decisions, so an existing install is also judged only once.
  in.set(sentinelKey, true);
  return decision;
}

// Works in two passes: collect the missing permissions, then derive one remedy from the first of
// them. For dictation with the microphone allowed, Input Monitoring notAllowed and Accessibility
// notAsked, missing holds the last two, Input Monitoring decides, and the remedy is askAgain.
AddOnAccessCheck AddOnAccessCheck::check(AddOn addOn, const std::function<MacAccessState(MacAccess)>& state) {
  AddOnAccessCheck out;
  for (const MacAccess access : AddOns::needs(addOn)) {
    const MacAccessState current = state(access);
    if (current != MacAccessState::allowed && current != MacAccessState::asksOnFirstUse) {
      out.missing.push_back(access);
    }
  }
  // The remedy keeps its default of none here, the same value a restricted permission gets, so
  // readers must look at missing before they interpret it. This return also guards front() below.
  if (out.missing.empty()) return out;
  const MacAccess first = out.missing.front();
  switch (state(first)) {
    case MacAccessState::notAsked: out.remedy = Remedy::askAgain; break;
    case MacAccessState::restricted: out.remedy = Remedy::none; break;
    case MacAccessState::notWorking: out.remedy = Remedy::openSystemSettings; break;
    case MacAccessState::notAllowed:
      // macOS doesn't show its microphone prompt again after a refusal, so asking once more would
      // change nothing there and the person is sent to System Settings. Input Monitoring and
      // Accessibility get askAgain instead.
      out.remedy = first == MacAccess::microphone || first == MacAccess::systemAudio ? Remedy::openSystemSettings
                                                                                     : Remedy::askAgain;
      break;
    // Present on the second asking: the state changed between the two calls.
    // `none` would tell the person an administrator turned it off; asking
    // again lets the next check find it.
    case MacAccessState::allowed:
    case MacAccessState::asksOnFirstUse: out.remedy = Remedy::askAgain; break;
  }
  return out;
}

std::optional<std::string> AddOnAccessCheck::sentence(AddOn) const {
  // Must come before the remedy is read: a complete check also carries none and would otherwise be
  // worded as turned off by an administrator.
  if (missing.empty()) return std::nullopt;
  std::vector<std::string> names;
  names.reserve(missing.size());
  for (const MacAccess access : missing) names.push_back(MacAccesses::name(access));
  const std::string list = ListText::andList(names);
  if (remedy == Remedy::none) return Localized::format("Turned off on this Mac by its administrator: %@.", {list});
  return Localized::format("Not working yet. Still to allow: %@.", {list});
}

// Needs no test of missing, because a complete check and a restricted permission both carry none
// and neither gets a button.
std::optional<std::string> AddOnAccessCheck::buttonTitle() const {
  switch (remedy) {
    case Remedy::askAgain: return Localized::text("Try again");
    case Remedy::openSystemSettings: return Localized::text("Open System Settings");
    case Remedy::none: return std::nullopt;
  }
  return std::nullopt;
}

// With three tabs and the button: 3 × 36 + 22 + 28 is 158, plus 3 for each of the four items, 170
// in all. Without the button the same row is 139.
double AddOnsPlusButton::rowWidth(int leadingTabs, bool withPlus) {
  const double tabs = leadingTabs < 0 ? 0 : static_cast<double>(leadingTabs);
  // The button counts as an item too, so adding it costs 31 points: its own 28 and one more 3.
  const double items = tabs + (withPlus ? 1 : 0);
  return tabs * 36 + 22 + (withPlus ? width : 0) + 3 * items;
}

bool AddOnsPlusButton::shows(bool everythingAdded, int leadingTabs, double room) {
  if (everythingAdded) return false;
  // Measures the row with the button already in it, so showing it can't overflow the room. An
  // exact fit counts: with three tabs, 170 shows the button and 169 doesn't.
  return room >= rowWidth(leadingTabs, true);
}

}  // namespace vantrel
