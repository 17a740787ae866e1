/*
 * Builds a meeting record and changes it while keeping each time list in order. The constructor
 * and JSON decoding both end in `settle`, so a loaded record follows the same ordering and naming
 * rules as one built in code. Later operations put single entries into lists that are already
 * ordered instead of sorting again, and `isMarked`, `isPaused` and `listen` depend on that order
 * to look at one mark, the last pause or the newest entry of a side. `switchLanguage` combines
 * `add`, `addShadow` and `listen` to replace a stretch of speech.
 */
#include "VantrelCore/Meetings/MeetingRecord.hpp"

#include <algorithm>

#include "VantrelCore/Notes/Records/MeetingNotes.hpp"
#include "VantrelCore/Notes/Records/MeetingTimeOrder.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// One time key per list, shared by sorting and inserting; an insert by another key would land in
// the wrong place.
constexpr auto segmentTime = [](const MeetingSegment& s) { return s.start; };
constexpr auto jotTime = [](const MeetingJot& j) { return j.at; };
constexpr auto markTime = [](double m) { return m; };
constexpr auto pauseTime = [](const MeetingPause& p) { return p.start; };
constexpr auto listeningTime = [](const MeetingListening& l) { return l.from; };
constexpr auto shadowTime = [](const MeetingShadowLine& l) { return l.segment.start; };

}  // namespace

MeetingRecord::MeetingRecord() : MeetingRecord(Fields{}) {}

MeetingRecord::MeetingRecord(Fields fields)
    : bundleID(std::move(fields.bundleID)),
      appName(std::move(fields.appName)),
      site(fields.site),
      startedAt(fields.startedAt),
      endedAt(fields.endedAt),
      droppedAt(fields.droppedAt),
      languages(std::move(fields.languages)),
      event(std::move(fields.event)),
      recording(std::move(fields.recording)),
      notesWriter(std::move(fields.notesWriter)),
      topic(std::move(fields.topic)),
      segments_(std::move(fields.segments)),
      jots_(std::move(fields.jots)),
      marks_(std::move(fields.marks)),
      pauses_(std::move(fields.pauses)),
      listenings_(std::move(fields.listenings)),
      shadow_(std::move(fields.shadow)),
      names_(std::move(fields.names)) {
  settle();
}

// Only orders the entries: text is not trimmed and blank lines are not dropped here, as `add`
// would do. The plain fields must be filled in already, because `give` asks `isInPerson`.
void MeetingRecord::settle() {
  MeetingTimeOrder::sort(segments_, segmentTime);
  MeetingTimeOrder::sort(jots_, jotTime);
  MeetingTimeOrder::sort(marks_, markTime);
  MeetingTimeOrder::sort(pauses_, pauseTime);
  MeetingTimeOrder::sort(listenings_, listeningTime);
  MeetingTimeOrder::sort(shadow_, shadowTime);
  topic = MeetingNotes::cleanedTitle(topic);
  // The names move into a temporary first, since `replaceNames` clears `names_` before it reads
  // its argument.
  replaceNames(std::vector<MeetingVoiceName>(std::move(names_)));
}

// --- JSON -------------------------------------------------------------------

// Every list is written, also when empty; a missing or null list reads as empty.
struct MeetingRecordJson {
  using R = MeetingRecord;
  // `givenTitle` is set through this table but not by the constructor, which has no such field.
  static constexpr auto fields = Json::fields(
      Json::required("bundleID", &R::bundleID),
      Json::required("appName", &R::appName),
      Json::optional("site", &R::site, Json::rawValues<MeetingLink::Provider>("Provider", rawValue,
                                                                               MeetingLink::providerFrom)),
      Json::required("startedAt", &R::startedAt, Json::iso8601),
      Json::optional("endedAt", &R::endedAt, Json::iso8601),
      Json::optional("droppedAt", &R::droppedAt, Json::iso8601),
      Json::defaulted("languages", &R::languages),
      Json::defaulted("segments", &R::segments_),
      Json::optional("event", &R::event),
      Json::defaulted("jots", &R::jots_),
      Json::defaulted("marks", &R::marks_),
      Json::defaulted("pauses", &R::pauses_),
      Json::defaulted("listenings", &R::listenings_),
      Json::defaulted("shadow", &R::shadow_),
      Json::defaulted("names", &R::names_),
      Json::optional("recording", &R::recording),
      Json::optional("notesWriter", &R::notesWriter),
      Json::optional("topic", &R::topic),
      Json::optional("givenTitle", &R::givenTitle));
};

JsonValue MeetingRecord::toJson() const { return Json::encode(*this, MeetingRecordJson::fields); }

MeetingRecord MeetingRecord::fromJson(const JsonValue& json) {
  // Decoding fills the members directly and does not go through `Fields`, so the lists are in file
  // order until `settle` runs.
  MeetingRecord record = Json::decode(json, MeetingRecordJson::fields);
  record.settle();
  return record;
}

std::string MeetingRecord::jsonFileText() const {
  return Json::write(toJson(), JsonWriteOptions{.pretty = true, .escapeSlashes = true});
}

MeetingRecord MeetingRecord::fromJsonFileText(std::string_view text) { return fromJson(Json::parse(text)); }

// --- Operations ---------------------------------------------------------------

void MeetingRecord::add(MeetingSegment segment) {
  segment.text = Text::trimWhitespaceAndNewlines(segment.text);
  if (segment.text.empty()) return;
  MeetingTimeOrder::insert(segments_, std::move(segment), segmentTime);
}

// The voice's old entry goes first in every case, so a renamed voice moves to the end of the list
// and stays unique. Outside a room `isYou` is ignored and the name alone decides.
void MeetingRecord::give(int voice, const std::optional<std::string>& name, bool isYou, bool guessed) {
  const std::string cleaned = name ? Text::collapsedWhitespace(*name) : std::string();
  const bool marksYou = isYou && isInPerson();
  std::erase_if(names_, [&](const MeetingVoiceName& n) { return n.voice == voice; });
  if (marksYou) {
    // A guess gives way to the user's own choice; other voices the user marked stay.
    if (!guessed) std::erase_if(names_, [](const MeetingVoiceName& n) { return n.guessed; });
    names_.emplace_back(voice, std::string(), true, guessed);
    return;
  }
  // The old entry is already gone, so stopping here is what unnames the voice.
  if (cleaned.empty()) return;
  names_.emplace_back(voice, cleaned, false, false);
}

void MeetingRecord::name(int voice, const std::optional<std::string>& as, bool isYou) { give(voice, as, isYou, false); }

// A later entry for the same voice wins: voices 1, 2, 1 end up as 2, 1 with the last name given to
// 1. The argument must not be this record's own `names()`.
void MeetingRecord::replaceNames(const std::vector<MeetingVoiceName>& with) {
  names_.clear();
  for (const auto& entry : with) give(entry.voice, entry.name, entry.isYou, entry.guessed);
}

void MeetingRecord::jot(std::string_view text, double at) {
  std::string trimmed = Text::trimWhitespaceAndNewlines(text);
  if (trimmed.empty()) return;
  MeetingTimeOrder::insert(jots_, MeetingJot{at, std::move(trimmed)}, jotTime);
}

void MeetingRecord::mark(double at) { MeetingTimeOrder::insert(marks_, at, markTime); }

bool MeetingRecord::isMarked(const MeetingSegment& segment) const {
  // The earliest mark at or after the start is the one most likely within
  // reach of the end; the marks are kept in order.
  const auto first = std::lower_bound(marks_.begin(), marks_.end(), segment.start, MeetingTimeOrder::earlier);
  // Testing one mark is enough, since later ones reach back even less far. With a line from 100 to
  // 110, a mark at 135 counts (135 - 30 = 105), one at 141 does not (111 is past the end), and one
  // at 99 is skipped as too early.
  return first != marks_.end() && segment.start <= *first && *first - markReach <= segment.end;
}

void MeetingRecord::pause(double at) {
  if (isPaused()) return;
  double start = at;
  // A start inside the previous pause moves to that pause's end: after a pause from 10 to 20,
  // `pause(15)` opens at 20. This lets the new pause simply be appended.
  if (!pauses_.empty() && pauses_.back().end && *pauses_.back().end > start) start = *pauses_.back().end;
  pauses_.push_back(MeetingPause(start, std::nullopt));
}

bool MeetingRecord::isPaused() const { return !pauses_.empty() && !pauses_.back().end; }

void MeetingRecord::resume(double at) {
  if (!isPaused()) return;
  MeetingPause& last = pauses_.back();
  // Resuming at 15 a pause that began at 20 closes it at 20, with no length.
  last.end = last.start > at ? last.start : at;
}

// Dates become seconds from `startedAt`, and one before the start counts as 0. An open pause keeps
// its start even when `since` names another moment.
bool MeetingRecord::followPause(std::optional<Date> since, Date now) {
  const auto offset = [this](Date date) { return std::max(date - startedAt, 0.0); };
  if (!since) {
    if (!isPaused()) return false;
    resume(offset(now));
    return true;
  }
  if (isPaused()) return false;
  pause(offset(*since));
  return true;
}

// Later entries of the side are dropped before the language is compared. With "en" from 0 and "de"
// from 60, listening in "en" from 40 removes the entry at 60 and adds nothing, because "en"
// already holds from 0.
void MeetingRecord::listen(MeetingSpeaker side, double from, const std::string& in) {
  std::erase_if(listenings_, [&](const MeetingListening& l) { return l.speaker == side && l.from >= from; });
  // Walking backwards, the first entry of this side is its latest; only that one says which
  // language holds at `from`.
  for (auto it = listenings_.rbegin(); it != listenings_.rend(); ++it) {
    if (it->speaker != side) continue;
    if (it->language == in) return;
    break;
  }
  MeetingTimeOrder::insert(listenings_, MeetingListening{side, from, in}, listeningTime);
}

// Trimming serves only the blank test; the line is stored with its text as it came.
void MeetingRecord::addShadow(MeetingShadowLine line) {
  if (Text::trimWhitespaceAndNewlines(line.segment.text).empty()) return;
  MeetingTimeOrder::insert(shadow_, std::move(line), shadowTime);
}

// `lines` must not refer to this record's own transcript, which is emptied and rebuilt before
// `lines` is read.
void MeetingRecord::switchLanguage(MeetingSpeaker of, double at, const std::string& to,
                                   const std::vector<MeetingSegment>& lines, const std::optional<std::string>& keptAs) {
  // A line belongs to the stretch by its start alone: with `at` 60, one from 58 to 65 stays.
  const auto replaced = [&](const MeetingSegment& s) { return s.speaker == of && s.start >= at; };
  std::vector<MeetingSegment> replacedLines;
  std::vector<MeetingSegment> kept;
  kept.reserve(segments_.size());
  // Splitting in one pass keeps the order, so `kept` needs no sorting.
  for (auto& segment : segments_) (replaced(segment) ? replacedLines : kept).push_back(std::move(segment));
  segments_ = std::move(kept);

  // Older shadow lines of the stretch must go before the replaced lines are added, or this would
  // delete the new ones too. Without `keptAs` the replaced lines are discarded.
  std::erase_if(shadow_, [&](const MeetingShadowLine& l) { return replaced(l.segment); });
  if (keptAs) {
    for (auto& line : replacedLines) addShadow(MeetingShadowLine{std::move(line), *keptAs});
  }
  for (const auto& line : lines) {
    // New lines of the other side or from before `at` are ignored, since the transcript still
    // holds its own lines there.
    if (replaced(line)) add(line);
  }
  listen(of, at, to);
}

void MeetingRecord::replaceSegments(std::vector<MeetingSegment> with) {
  MeetingTimeOrder::sort(with, segmentTime);
  segments_ = std::move(with);
}

void MeetingRecord::replaceShadow(std::vector<MeetingShadowLine> with) {
  MeetingTimeOrder::sort(with, shadowTime);
  shadow_ = std::move(with);
}

double MeetingRecord::duration(Date at) const {
  // A set end wins over `at`: started at 100 and ended at 160, the result is 60 even when `at` is
  // 500.
  const double seconds = endedAt.value_or(at) - startedAt;
  return seconds > 0 ? seconds : 0;
}

}  // namespace vantrel
