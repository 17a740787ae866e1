/*
 * Picks, for each speaker and each stretch of one recognition language, the lines the on-device
 * model will read. Two lists grow side by side: the one that replaces the record's segments keeps
 * unread lines too, while the one for the model leaves them out. A readable stretch goes into both
 * as it is; an unreadable one is swapped for its readable shadow lines where there are some. Once
 * both speakers are done, the shadow lines used help set the record's languages and decide the
 * sentence about the version read.
 */
#include "VantrelCore/Notes/MeetingNotesSource.hpp"

#include <algorithm>
#include <limits>
#include <map>

#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"
#include "VantrelCore/Meetings/MeetingEcho.hpp"
#include "VantrelCore/Platform/Locale.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// The model's answers per language code, each asked once, with the first
// identifier met for its code.
class Readability {
 public:
  explicit Readability(const MeetingNotesSource::CanRead& canRead) : canRead_(canRead) {}

  bool operator()(const std::string& identifier) {
    // Regional forms share one answer: once "es-ES" has been asked, "es-MX" finds the same key
    // "es" and the model is not asked again. Without a code, or with an empty one, the whole
    // identifier is the key.
    std::string key = Locale::languageCode(identifier).value_or(identifier);
    if (key.empty()) key = identifier;
    const auto found = answers_.find(key);
    if (found != answers_.end()) return found->second;
    const bool answer = canRead_(identifier);
    answers_.emplace(std::move(key), answer);
    return answer;
  }

 private:
  const MeetingNotesSource::CanRead& canRead_;
  std::map<std::string, bool> answers_;
};

void addOnce(std::vector<std::string>& list, const std::string& entry) {
  if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

}  // namespace

MeetingNotesSource::MeetingNotesSource(const MeetingRecord& input, const CanRead& canRead) : record(input) {
  Readability readable_(canRead);
  std::vector<MeetingSegment> recordList;
  std::vector<MeetingSegment> readableList;
  std::vector<std::string> replaced;         // shown names of unreadable languages read through shadow lines
  std::vector<std::string> shadowLanguages;  // one entry per shadow line used

  for (const MeetingSpeaker speaker : {MeetingSpeaker::me, MeetingSpeaker::them}) {
    std::vector<const MeetingListening*> listenings;
    for (const auto& listening : input.listenings())
      if (listening.speaker == speaker) listenings.push_back(&listening);
    std::vector<const MeetingSegment*> segments;
    for (const auto& segment : input.segments())
      if (segment.speaker == speaker) segments.push_back(&segment);

    // With no listening there is no language to test, so all of this speaker's lines count as
    // readable.
    if (listenings.empty()) {
      for (const auto* segment : segments) {
        recordList.push_back(*segment);
        readableList.push_back(*segment);
      }
      continue;
    }

    // Stretch i runs from listening i up to, not including, listening i + 1;
    // the first has no start and the last no end.
    std::vector<std::vector<const MeetingSegment*>> stretches(listenings.size());
    for (const auto* segment : segments) {
      // The last listening begun by the segment's start wins: with listenings from 0, 60 and 120,
      // a start of 75 or of exactly 60 gives stretch 1. This and the shadow window below agree
      // only while listenings ascend by `from`.
      std::size_t at = 0;
      for (std::size_t i = 1; i < listenings.size(); ++i)
        if (segment->start >= listenings[i]->from) at = i;
      stretches[at].push_back(segment);
    }

    for (std::size_t i = 0; i < listenings.size(); ++i) {
      const std::string& language = listenings[i]->language;
      const auto& own = stretches[i];
      if (readable_(language)) {
        for (const auto* segment : own) {
          recordList.push_back(*segment);
          readableList.push_back(*segment);
        }
        continue;
      }
      const double from = i == 0 ? -std::numeric_limits<double>::infinity() : listenings[i]->from;
      const double to =
          i + 1 == listenings.size() ? std::numeric_limits<double>::infinity() : listenings[i + 1]->from;
      std::vector<const MeetingShadowLine*> shadows;
      for (const auto& shadow : input.shadow()) {
        const double start = shadow.segment.start;
        if (shadow.segment.speaker == speaker && start >= from && start < to && readable_(shadow.language))
          shadows.push_back(&shadow);
      }
      if (!shadows.empty()) {
        for (const auto* shadow : shadows) {
          recordList.push_back(shadow->segment);
          readableList.push_back(shadow->segment);
          shadowLanguages.push_back(shadow->language);
        }
        addOnce(replaced, CallLanguageFollow::name(language).value_or(language));
      } else {
        for (const auto* segment : own) recordList.push_back(*segment);
        // A stretch without lines has nothing left unread, so its language is not reported.
        if (!own.empty()) addOnce(unreadable, language);
      }
    }
  }

  record.replaceSegments(std::move(recordList));
  std::vector<std::string> languages;
  for (const auto& language : input.languages)
    if (readable_(language)) languages.push_back(language);
  for (const auto& language : shadowLanguages) addOnce(languages, language);
  // When no language is readable, the list copied from the input stays rather than becoming empty.
  if (!languages.empty()) record.languages = std::move(languages);

  // The list was filled one speaker after the other. The stable sort puts the two in time order
  // and keeps the user's line first when both start together.
  std::stable_sort(readableList.begin(), readableList.end(),
                   [](const MeetingSegment& a, const MeetingSegment& b) { return a.start < b.start; });
  readable = MeetingEcho::removingEchoes(readableList);

  if (shadowLanguages.empty()) return;
  // Lines are counted, not stretches, and by full identifier, so "en-US" and "en-GB" are counted
  // apart.
  std::map<std::string, int> counts;
  for (const auto& language : shadowLanguages) ++counts[language];
  // The most used; of equally used ones the first in text order (the map's order).
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  const std::optional<std::string> name = CallLanguageFollow::name(most->first);
  // Without a name for the language there is no sentence, though the shadow lines stay in the
  // record and in `readable`.
  if (!name || name->empty()) return;
  const char first = name->front();
  const std::string article = (first == 'A' || first == 'E' || first == 'I' || first == 'O' || first == 'U') ? "an" : "a";
  // With Catalan and Basque both replaced, the sentence ends "can't read Catalan or Basque yet."
  line = std::string(lineStart) + article + " " + *name + std::string(lineMarker) + Text::join(replaced, " or ") +
         std::string(lineEnd);
}

}  // namespace vantrel
