/*
 * Turns one input record into the two slots of the closed notch and puts their meaning into words.
 * The record's own tests first reduce its time stamps to yes or no against the record's `now`, and
 * `leading` and `trailing` then each walk a fixed order of cases and return the first that holds.
 * `showsMeeting` and `hasContent` run those same selections again instead of keeping a result, so
 * they agree with what is drawn for an equal record. The chosen slot carries copies of the values
 * its label needs, and `accessibilityLabel` works from the slot alone.
 */
#include "VantrelCore/Island/CompactIsland.hpp"

#include <cmath>

#include "VantrelCore/Notes/CallNotesPanel.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/Overloaded.hpp"
#include "VantrelCore/Readouts/BatteryReading.hpp"
#include "VantrelCore/Readouts/Percent.hpp"

namespace vantrel {

namespace {

// Half-open: a stamp counts while 0 <= now - stamp < length; an absent, a
// future or a NaN stamp never does.
bool within(const std::optional<Date>& stamp, Date now, double length) {
  if (!stamp) return false;
  // With a stamp of 100 and a length of 2, a `now` of 101.9 counts and 102 does not. A NaN on
  // either side makes the age NaN, which fails both comparisons below.
  const double age = now - *stamp;
  return age >= 0 && age < length;
}

// The level as a whole percent: times 100 in the level's own precision,
// held to 0 to 100 (NaN 0), rounded half away from zero.
long long wholePercent(float level) {
  const float scaled = level * 100.0f;
  // Clamping comes before rounding and conversion, so an infinite or huge level is cut to the
  // range first: 0.426 gives 42.6 and then 43, while 1.2 gives 120 and then 100.
  return Numbers::saturating<long long>(std::round(Percent::clamped(scaled)));
}

}  // namespace

// The second test matches the branch of `leading` that still lights the lamp with agents off.
bool CompactIslandInput::showsAgents() const { return agentsEnabled || attentionCount > 0; }

bool CompactIslandInput::acknowledgingRoute() const {
  return within(outputChangedAt, now, CompactIsland::routeAcknowledgement);
}

bool CompactIslandInput::acknowledgingKeepAwakeStop() const {
  return within(keepAwakeStoppedAt, now, CompactIsland::keepAwakeStopNotice);
}

std::optional<UsageAlert::Notice> CompactIslandInput::showingUsageNotice() const {
  if (usageNotice && within(usageNoticeAt, now, CompactIsland::usageNoticeDuration)) return usageNotice;
  return std::nullopt;
}

std::optional<CallNotesGlance> CompactIslandInput::showingCallNotes() const {
  if (!callNotes) return std::nullopt;
  // Writing has no set length, so it must pass without a time check; a finished state stamped 100
  // shows at 107 and is gone at 108.
  if (callNotes->isWriting() || within(callNotesAt, now, CompactIsland::notesReadyDuration)) return callNotes;
  return std::nullopt;
}

bool CompactIslandInput::mediaRetired() const {
  // This is the open-ended opposite of `within`: paused at 0, media still shows at 899 and is
  // retired from 900 on. A pause later than `now` gives a negative difference and so stays below
  // the limit.
  return mediaPausedAt && now - *mediaPausedAt >= CompactIsland::mediaRetirement;
}

bool CompactIslandInput::showsMedia() const { return hasMedia && !mediaRetired(); }

namespace CompactIsland {

CompactSlot leading(const CompactIslandInput& input) {
  using Slot = CompactSlot;
  if (input.agentsEnabled) {
    // The tick comes before the lamp, so a finished session covers a waiting one on this side; the
    // waiting one still has its dot, as `trailing` tests the attention count first.
    if (input.completionTick) return Slot::CompletionTick{};
    if (input.attentionCount > 0) return Slot::AgentLamp{true, input.anyRunning};
    if (input.sessionCount >= 1) return Slot::AgentLamp{false, input.anyRunning};
  } else if (input.attentionCount > 0) {
    // With agents off, a tick is reached only while some session waits for an answer; a finish by
    // itself falls through to media.
    if (input.completionTick) return Slot::CompletionTick{};
    return Slot::AgentLamp{true, input.anyRunning};
  }
  // Playing media leaves this side idle, since its sign is the wave in `trailing`.
  if (input.showsMedia() && !input.mediaPlaying) return Slot::Artwork{};
  // A critical battery outranks the countdown in `trailing`, so the meeting moves to this side
  // instead of vanishing.
  if (input.meetingSoon && input.batteryCritical) return Slot::MeetingIcon{};
  return Slot::Idle{};
}

CompactSlot trailing(const CompactIslandInput& input) {
  using Slot = CompactSlot;
  // The order of these tests is the priority, and moving a line changes what hides what. With one
  // session waiting and a file in hand, the dot shows and the invitation to drop does not.
  if (input.attentionCount >= 1) return Slot::AttentionDot{};
  if (input.fileInHand) return Slot::DropHere{};
  if (input.dropWork) return Slot::DropWork{*input.dropWork};
  if (input.acknowledgingRoute()) {
    return Slot::OutputRoute{input.outputDeviceName, input.outputTransport, input.outputLevel, input.outputMuted};
  }
  if (input.acknowledgingKeepAwakeStop()) return Slot::KeepAwakeStopped{input.keepAwakeCutoff};
  if (const auto notice = input.showingUsageNotice()) return Slot::UsageNotice{*notice};
  if (input.batteryCritical) return Slot::BatteryCritical{input.batteryMinutesRemaining};
  if (input.call) return Slot::Call{*input.call};
  // This stands after the call, so a call under way hides the notes state until it ends.
  if (const auto glance = input.showingCallNotes()) return Slot::CallNotes{*glance};
  if (input.meetingSoon) return Slot::MeetingCountdown{};
  if (input.mediaPlaying) return Slot::Wave{};
  if (input.keepingAwake) return Slot::KeepingAwake{};
  if (input.shelfCount >= 1) return Slot::ShelfCount{input.shelfCount};
  return Slot::Empty{};
}

bool showsMeeting(const CompactIslandInput& input) {
  // Asks for the slots really chosen, not for `meetingSoon`: a meeting soon during a call, with
  // the battery not critical, gives false because the call takes the trailing side.
  return trailing(input).is<CompactSlot::MeetingCountdown>() || leading(input).is<CompactSlot::MeetingIcon>();
}

bool hasContent(const CompactIslandInput& input) {
  if (input.showsMedia()) return true;
  const CompactSlot leadingSlot = leading(input);
  if (!leadingSlot.is<CompactSlot::Empty>() && !leadingSlot.is<CompactSlot::Idle>()) return true;
  const CompactSlot trailingSlot = trailing(input);
  // Files on the shelf or keep awake alone do not count as content, so three shelved files and
  // nothing else give false.
  return !trailingSlot.is<CompactSlot::ShelfCount>() && !trailingSlot.is<CompactSlot::Empty>() &&
         !trailingSlot.is<CompactSlot::KeepingAwake>();
}

}  // namespace CompactIsland

namespace {

using Label = std::optional<std::string>;

Label labelOf(const CompactSlot::AgentLamp& lamp) {
  if (lamp.attention) return Localized::text("Agent needs an answer");
  return Localized::text(lamp.working ? "Agent working" : "Agent idle");
}

Label labelOf(const CompactSlot::OutputRoute& route) {
  // Without a name the mute state and level are left out of the label as well.
  if (!route.name || route.name->empty()) return Localized::text("Output changed");
  // Mute is tested before the level, so a muted device at 0.4 is read as muted and not as 40%.
  if (route.muted) return Localized::format("Output: %@, muted", {*route.name});
  if (!route.level) return Localized::format("Output: %@", {*route.name});
  return Localized::format("Output: %@, %lld%%", {*route.name, wholePercent(*route.level)});
}

Label labelOf(const CompactSlot::BatteryCritical& battery) {
  // When `remaining` gives back no text, the label falls to the plain sentence below.
  if (const auto left = BatteryReading::remaining(battery.minutes)) {
    return Localized::format("Battery critical, %@", {*left});
  }
  return Localized::text("Battery critical");
}

Label labelOf(const CompactSlot::ShelfCount& shelf) {
  // One file has its own sentence because the counted one is worded for the plural.
  if (shelf.count == 1) return Localized::text("1 file on the shelf");
  return Localized::format("%lld files on the shelf", {shelf.count});
}

Label labelOf(const CompactSlot::Call& call) {
  if (call.call.isInPerson()) return Localized::text("Taking notes of a meeting in person");
  return Localized::format("On a call in %@", {call.call.appName});
}

Label labelOf(const CallNotesGlance& glance) {
  return std::visit(Overloaded{
                        [](const CallNotesGlance::Ready& ready) -> Label {
                          // Zero or a negative count drops the to-do part from the label.
                          if (ready.todos <= 0) return Localized::text("Call notes ready");
                          if (ready.todos == 1) return Localized::text("Call notes ready, 1 to-do");
                          return Localized::format("Call notes ready, %lld to-dos", {ready.todos});
                        },
                        [](const CallNotesGlance::Writing&) -> Label { return Localized::text("Writing call notes"); },
                        [](const CallNotesGlance::TooLittleSaid&) -> Label { return CallNotesPanel::tooLittleSaid(); },
                        [](const CallNotesGlance::Later&) -> Label { return CallNotesPanel::notesLater(); },
                    },
                    glance.value);
}

}  // namespace

std::optional<std::string> CompactSlot::accessibilityLabel() const {
  // `std::visit` needs the same return type from every arm, hence the spelled-out `Label`: an arm
  // returning bare `std::nullopt` would otherwise have a type of its own. A case added to the
  // variant without an arm here does not compile.
  return std::visit(Overloaded{
                        [](const AgentLamp& lamp) { return labelOf(lamp); },
                        [](const OutputRoute& route) { return labelOf(route); },
                        [](const BatteryCritical& battery) { return labelOf(battery); },
                        [](const KeepAwakeStopped& stopped) -> Label {
                          return Localized::format("Keep awake stopped, battery below %lld%%", {stopped.cutoff});
                        },
                        [](const UsageNotice& usage) -> Label { return usage.notice.sentence(); },
                        [](const ShelfCount& shelf) { return labelOf(shelf); },
                        [](const Call& call) { return labelOf(call); },
                        [](const CallNotes& notes) { return labelOf(notes.glance); },
                        [](const DropWork& work) -> Label {
                          return Localized::text(work.glance == DropWorkGlance::working
                                                     ? "Making a new file for the shelf"
                                                     : "New file on the shelf");
                        },
                        [](const Empty&) -> Label { return std::nullopt; },
                        [](const Idle&) -> Label { return std::nullopt; },
                        [](const AttentionDot&) -> Label { return Localized::text("Needs an answer"); },
                        [](const CompletionTick&) -> Label { return Localized::text("Session finished"); },
                        [](const Artwork&) -> Label { return Localized::text("Media"); },
                        [](const Wave&) -> Label { return Localized::text("Playing"); },
                        [](const MeetingCountdown&) -> Label { return std::nullopt; },
                        [](const MeetingIcon&) -> Label { return Localized::text("Meeting soon"); },
                        [](const KeepingAwake&) -> Label { return Localized::text("Keeping this Mac awake"); },
                        [](const DropHere&) -> Label {
                          return Localized::text("Drop at the top of the screen to keep it on the shelf");
                        },
                    },
                    value);
}

std::optional<std::string_view> CompactSlot::outputRouteSymbol() const {
  // `get_if` gives a null pointer for any other case, which is how the remaining slots end up
  // without a symbol.
  const auto* route = std::get_if<OutputRoute>(&value);
  if (!route) return std::nullopt;
  if (route->muted) return "speaker.slash.fill";
  return AudioOutputDevice::symbolOf(route->transport);
}

// Hands out a reference and not a copy, so the string behind `Localized::kept` has to outlive the
// caller's use of it.
const std::string& CompactSlot::keepAwakeStoppedWord() { return Localized::kept("off"); }

}  // namespace vantrel
