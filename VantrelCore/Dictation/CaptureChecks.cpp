/*
 * Turns facts passed in as arguments into small verdicts on the hold key's event tap, the focused
 * element, the microphone and the sound it delivers. Clock times, permissions and device lists are
 * all parameters, so the same input gives the same answer. The verdict of `health` is what `fault`
 * explains, and the two `contains` walks descend alike through focused children on a depth budget.
 * The other checks stand alone.
 */
#include "VantrelCore/Dictation/CaptureChecks.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace EventTapCheck {

EventTapHealth health(const std::vector<EventTapFacts>& of, std::uint64_t requested) {
  std::vector<const EventTapFacts*> kept;
  for (const auto& tap : of) {
    if ((tap.eventsOfInterest & requested) != 0) kept.push_back(&tap);
  }
  // A `requested` of 0 ends here too, since no tap can share a bit with it.
  if (kept.empty()) return {EventTapHealth::Absent{}};
  for (const EventTapFacts* tap : kept) {
    // One tap must cover the whole mask alone; two enabled taps with half of it each do not count
    // as live.
    if (tap->isEnabled && (tap->eventsOfInterest & requested) == requested) return {EventTapHealth::Live{}};
  }
  const auto covered = [&](const EventTapFacts* tap) { return std::popcount(tap->eventsOfInterest & requested); };
  const EventTapFacts* chosen = kept.front();
  for (const EventTapFacts* tap : kept) {
    if (tap == chosen) continue;
    // Being enabled outweighs coverage. For a mask of 0b111, an enabled tap with 0b001 beats a
    // disabled one with 0b111, and the missing events are then 0b110.
    if ((tap->isEnabled && !chosen->isEnabled) ||
        (tap->isEnabled == chosen->isEnabled && covered(tap) > covered(chosen))) {
      chosen = tap;
    }
  }
  // The missing events are 0 when the chosen tap covers everything but is disabled.
  return {EventTapHealth::Inert{chosen->isEnabled, requested & ~chosen->eventsOfInterest}};
}

std::optional<HoldKeyFault> fault(const EventTapHealth& health, bool isListenEventGranted) {
  // The tap's state is judged before the grant, so a live tap has no fault even when the grant
  // reads false.
  if (health.isLive()) return std::nullopt;
  return isListenEventGranted ? HoldKeyFault::grantIsNotWorking : HoldKeyFault::notGranted;
}

}  // namespace EventTapCheck

const std::set<std::string>& FocusTarget::editableRoles() {
  static const std::set<std::string> roles = {"AXTextField", "AXTextArea", "AXComboBox", "AXSecureTextField",
                                              "AXSearchField"};
  return roles;
}

bool FocusTarget::isEditable(const Snapshot& snapshot) {
  if (!snapshot.isEnabled) return false;
  if (snapshot.role == secureRole) return true;
  // A declaration is final either way: false is not overturned by a settable value. The password
  // role is tested earlier, so it outranks the declaration.
  if (snapshot.declaresEditable) return *snapshot.declaresEditable;
  return snapshot.valueIsSettable || (snapshot.hasSelectedTextRange && editableRoles().contains(snapshot.role));
}

bool FocusTarget::containsEditableTarget(const Snapshot& snapshot, int depth) {
  if (isEditable(snapshot)) return true;
  // The element itself has been judged by now, so a depth of 0 still examines it and only stops
  // the descent. This bounds the recursion.
  if (depth < 1) return false;
  return std::any_of(snapshot.children.begin(), snapshot.children.end(), [&](const Snapshot& child) {
    return child.isFocused && containsEditableTarget(child, depth - 1);
  });
}

bool FocusTarget::containsPasswordField(const Snapshot& snapshot, int depth) {
  if (snapshot.role == secureRole) return true;
  if (depth < 1) return false;
  return std::any_of(snapshot.children.begin(), snapshot.children.end(), [&](const Snapshot& child) {
    return child.isFocused && containsPasswordField(child, depth - 1);
  });
}

std::optional<AudioInputDevice> AudioInputSelection::Resolution::device() const {
  if (const auto* chosen = std::get_if<Device>(&value)) return chosen->device;
  return std::nullopt;
}

AudioInputSelection::Resolution AudioInputSelection::resolve(const std::string& preferredUID,
                                                             const std::vector<AudioInputDevice>& available) {
  // Only the saved choice is trimmed; device uids are compared as they are.
  const std::string uid = Text::trimHorizontalWhitespace(preferredUID);
  if (uid.empty()) return {SystemDefault{}};
  for (const auto& device : available) {
    if (device.uid == uid) return {Device{device}};
  }
  return {Unavailable{uid}};
}

namespace MicLevel {

double scale(float level) {
  // Written as a negation because every comparison with NaN is false, so NaN is caught here
  // together with zero and negative levels.
  if (!(level > 0) || std::isinf(level)) return 0;
  // The cap at 1.0 holds the result to 0 dB at most. A level of 0.1 is -20 dB, which lies 30 of
  // the 38 dB above the floor, about 0.79.
  const double decibels = 20 * std::log10(std::min(static_cast<double>(level), 1.0));
  const double position = (decibels - floorDecibels) / (ceilingDecibels - floorDecibels);
  return std::clamp(position, 0.0, 1.0);
}

std::vector<double> ripple(const std::vector<double>& recent, int rings) {
  // This also protects the code below, where `2 * count - 1` and `begin() + 1` need at least one
  // element.
  if (rings < 1) return {};
  const auto count = static_cast<std::size_t>(rings);
  std::vector<double> newestFirst(count, 0.0);
  for (std::size_t i = 0; i < count && i < recent.size(); ++i) newestFirst[i] = recent[recent.size() - 1 - i];
  std::vector<double> out(newestFirst.rbegin(), newestFirst.rend());
  out.reserve(2 * count - 1);
  // Starting at the second element keeps the newest value single in the middle. With recent values
  // 0.2, 0.5 and 3 rings, the result is 0, 0.2, 0.5, 0.2, 0.
  out.insert(out.end(), newestFirst.begin() + 1, newestFirst.end());
  return out;
}

}  // namespace MicLevel

namespace MicrophoneSettle {
bool mayStop(Date startedAt, bool heardFirstBuffer, Date now, double ceiling) {
  return heardFirstBuffer || now - startedAt >= ceiling;
}
}  // namespace MicrophoneSettle

namespace SilentCaptureCheck {
std::optional<SilentCapture> diagnose(float peak, double listenedFor) {
  if (peak >= silenceFloor) return std::nullopt;
  // Listening for exactly `inputSettle` already counts as long enough to blame the input.
  return listenedFor >= inputSettle ? SilentCapture::inputProducedNothing : SilentCapture::tooShort;
}
}  // namespace SilentCaptureCheck

}  // namespace vantrel
