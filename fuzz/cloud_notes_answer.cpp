// An online answer of any bytes: reading it never fails; a draft read from it
// turns into notes over a small meeting whose every item cites a line of that
// meeting, within the limits of the answer's shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "VantrelCore/Notes/CloudNotesWritten.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

const MeetingRecord& meeting() {
  static const MeetingRecord record(MeetingRecord::Fields{
      .bundleID = "us.zoom.xos",
      .segments = {MeetingSegment(MeetingSpeaker::me, 0, 4, "I'll send the quote to Ana by Friday."),
                   MeetingSegment(MeetingSpeaker::them, 12, 20, "We agreed the launch moves to September."),
                   MeetingSegment(MeetingSpeaker::me, 30, 36, "Who pays for the new tiles?")}});
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  const auto draft = CloudNotes::parse(answer);
  if (!draft) return 0;
  const CloudNotes::Written written = CloudNotes::notes(*draft, meeting());
  const auto cites = [](const std::vector<int>& sources) {
    for (const int id : sources) check(id >= 1 && id <= 3);
    return !sources.empty();
  };
  for (const auto* list : {&written.notes.todos, &written.notes.decisions, &written.notes.questions,
                           &written.notes.keyPoints})
    for (const auto& item : *list) check(cites(item.sources));
  check(written.notes.keyPoints.size() <= static_cast<std::size_t>(CloudNotes::keyPointLimit));
  check(written.notes.topics.size() <= static_cast<std::size_t>(CloudNotes::topicLimit));
  check(written.notes.words.size() <= static_cast<std::size_t>(CloudNotes::wordLimit));
  check(written.tally.kept >= 0 && written.tally.dropped >= 0);
  return 0;
}
