// The voices of a meeting and the labels of its lines and sides.
#include <algorithm>
#include <charconv>

#include "VantrelCore/Meetings/MeetingEcho.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

namespace {

// What every label of one record depends on besides the line itself, looked
// at once so that labelling a whole transcript stays linear.
struct VoiceContext {
  bool inPerson = false;
  std::optional<std::string> oneToOne;  // only in a call
  bool oneVoiceRoom = false;
};

// The result is a snapshot: it must be built anew once the record's event, bundle or segments
// change.
VoiceContext contextOf(const MeetingRecord& record) {
  VoiceContext context;
  context.inPerson = record.isInPerson();
  if (!context.inPerson && record.event) context.oneToOne = record.event->oneToOne();
  // This scans every segment, so it runs once per context and only for a meeting in a room. In a
  // call the flag stays false.
  if (context.inPerson) context.oneVoiceRoom = record.isOneVoiceRoom();
  return context;
}

// The number under which a line's voice can be named, or nothing when the line can't be tied to
// one voice. The user's own lines have none.
std::optional<int> voiceIn(const VoiceContext& context, const MeetingSegment& segment) {
  if (segment.speaker == MeetingSpeaker::me) return std::nullopt;
  if (!context.inPerson) {
    // With one known person on the other side, every line of that side is the same voice, even if
    // the segment carries a person number.
    if (context.oneToOne) return MeetingRecord::otherSide;
    return segment.person.value_or(MeetingRecord::otherSide);
  }
  if (segment.person) return segment.person;
  // An unnumbered line in a room counts as the one voice only while no segment of the record is
  // numbered. Once some are, nobody can tell whose line it is.
  if (context.oneVoiceRoom) return MeetingRecord::otherSide;
  return std::nullopt;
}

std::string unnamedLabelIn(const VoiceContext& context, MeetingSpeaker speaker) {
  // In a room both speakers get the same word, as the microphone side does not say who spoke.
  if (context.inPerson) return MeetingRecord::someone;
  if (speaker == MeetingSpeaker::me) return "You";
  return context.oneToOne.value_or("Them");
}

std::string voiceLabelIn(const VoiceContext& context, const MeetingSegment& segment) {
  if (segment.speaker == MeetingSpeaker::them) {
    // The name from the event goes before a person number, matching the order in `voiceIn`.
    if (!context.inPerson && context.oneToOne) return *context.oneToOne;
    if (segment.person) return MeetingRecord::personLabel(*segment.person);
  }
  return unnamedLabelIn(context, segment.speaker);
}

// A name given by the user wins over the automatic label. A line without a voice, or whose voice
// has no given name, falls through to `voiceLabelIn`.
std::string labelIn(const MeetingRecord& record, const VoiceContext& context, const MeetingSegment& segment) {
  if (!record.names().empty()) {
    if (const auto voice = voiceIn(context, segment)) {
      if (auto given = record.givenLabel(*voice)) return std::move(*given);
    }
  }
  return voiceLabelIn(context, segment);
}

// Swift-style whole-text integer: an optional sign, then ASCII digits, in range.
std::optional<long long> wholeInteger(std::string_view text) {
  // `std::from_chars` takes a leading minus but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  // Turns away an empty text, a lone sign and anything with other characters, such as "3a".
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for the type is reported through `error` and gives nothing, not a cut
  // value.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool MeetingRecord::isInPerson() const { return bundleID == OngoingCall::inPersonBundleID; }

// Also true for a room without any segments, since `none_of` holds for an empty list. It reads the
// stored segments, echoes included.
bool MeetingRecord::isOneVoiceRoom() const {
  return isInPerson() && std::none_of(segments_.begin(), segments_.end(),
                                      [](const MeetingSegment& s) { return s.person.has_value(); });
}

std::optional<std::string> MeetingRecord::otherName() const {
  if (isInPerson() || !event) return std::nullopt;
  return event->oneToOne();
}

std::vector<MeetingSegment> MeetingRecord::spokenSegments() const { return MeetingEcho::removingEchoes(segments_); }

std::optional<int> MeetingRecord::voice(const MeetingSegment& of) const { return voiceIn(contextOf(*this), of); }

// Voices in the order they first speak, each once. Lines that are echoes or have no voice add
// nothing.
std::vector<int> MeetingRecord::voices() const {
  const VoiceContext context = contextOf(*this);
  std::vector<int> result;
  for (const auto& segment : spokenSegments()) {
    const auto voice = voiceIn(context, segment);
    if (voice && std::find(result.begin(), result.end(), *voice) == result.end()) result.push_back(*voice);
  }
  return result;
}

// The highest person number in the stored segments, echoes included, or 0 when no segment has one.
int MeetingRecord::lastPerson() const {
  int last = 0;
  for (const auto& segment : segments_)
    if (segment.person && *segment.person > last) last = *segment.person;
  return last;
}

// The first entry for a voice wins if there are several.
std::optional<MeetingVoiceName> MeetingRecord::givenName(int of) const {
  for (const auto& entry : names_)
    if (entry.voice == of) return entry;
  return std::nullopt;
}

// `isYou` goes before the stored name. The word stays in English here and is translated by
// `shownLabel`.
std::optional<std::string> MeetingRecord::givenLabel(int of) const {
  const auto given = givenName(of);
  if (!given) return std::nullopt;
  if (given->isYou) return std::string("You");
  return given->name;
}

// `shownLabel` parses this exact form back, so the two must change together.
std::string MeetingRecord::personLabel(long long number) { return "Person " + std::to_string(number); }

std::string MeetingRecord::unnamedLabel(MeetingSpeaker speaker) const {
  return unnamedLabelIn(contextOf(*this), speaker);
}

std::string MeetingRecord::voiceLabel(const MeetingSegment& segment) const {
  return voiceLabelIn(contextOf(*this), segment);
}

std::string MeetingRecord::label(const MeetingSegment& segment) const {
  return labelIn(*this, contextOf(*this), segment);
}

std::vector<std::string> MeetingRecord::labels(const std::vector<MeetingSegment>& segments) const {
  const VoiceContext context = contextOf(*this);
  std::vector<std::string> result;
  result.reserve(segments.size());
  for (const auto& segment : segments) result.push_back(labelIn(*this, context, segment));
  return result;
}

// The label of a whole side. A given name is used only where the other side can stand for one
// entry: in a call, or in a room with one voice. The user's side never takes one.
std::string MeetingRecord::label(MeetingSpeaker speaker) const {
  const VoiceContext context = contextOf(*this);
  if (speaker == MeetingSpeaker::them && (!context.inPerson || context.oneVoiceRoom)) {
    if (auto given = givenLabel(otherSide)) return std::move(*given);
  }
  return unnamedLabelIn(context, speaker);
}

// Labels are built in fixed English and translated only here, for display. "Person 3" is rebuilt
// from its number in the app's language, while "Person two" has no whole number and comes back
// unchanged.
std::string MeetingRecord::shownLabel(std::string_view label) {
  if (label == "You" || label == "Them" || label == someone) return Localized::text(label);
  constexpr std::string_view person = "Person ";
  if (label.substr(0, person.size()) == person) {
    if (const auto number = wholeInteger(label.substr(person.size())))
      return Localized::format("Person %lld", {*number});
  }
  return std::string(label);
}

std::string MeetingRecord::callName() const {
  // A site without a known display name falls back to the app's name.
  if (site) {
    if (auto name = MeetingLink::displayName(*site)) return std::move(*name);
  }
  return appName;
}

}  // namespace vantrel
