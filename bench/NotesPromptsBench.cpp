// Online notes at their sizes: the online prompt of a meeting near the
// service's 390,000-unit limit is built in linear time into reserved
// capacity (about twice as long for twice the meeting); a 100 KB answer of a
// three-hour meeting (10 topics of 6 points, 12 to-dos, 5 words, 3,000
// turns) is read and grounded into notes; and the retry pass over 2,000
// meetings picks the due ones and the next look.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VantrelCore/Notes/CallNotesPrompts.hpp"
#include "VantrelCore/Notes/CloudNotesRedo.hpp"
#include "VantrelCore/Notes/CloudNotesWritten.hpp"

namespace vantrel::notes_prompts_bench {

// Turns pick these by index modulo four while speakers alternate by two, so `me` says only the
// first and third sentence and `them` only the second and fourth. Changing a sentence's length
// shifts the prompt size noted at BM_CloudPrompt.
const std::vector<std::string> kSaid{
    "I think we should move the launch of the kitchen range to May because the vendor is late again.",
    "Can you send me the quote for the oak flooring with the new numbers by Friday afternoon?",
    "The budget for the third quarter is still not approved by finance, so we wait on Maria.",
    "Let's ask Luis to review the tile contract before we sign anything with the supplier.",
};

// `turns` turns of about 100 characters, alternating speakers, 3.6 s apart.
MeetingRecord meetingOf(int turns) {
  MeetingRecord::Fields fields{.bundleID = "us.zoom.xos", .event = MeetingEvent{.attendees = {"Maria", "Luis"}}};
  fields.segments.reserve(static_cast<std::size_t>(turns));
  for (int i = 0; i < turns; ++i) {
    // A turn lasts 3 s with a 0.6 s gap after it, so 3,000 turns fill 10,800 s, the three hours of
    // the large answer's meeting.
    const double start = i * 3.6;
    fields.segments.emplace_back(i % 2 == 0 ? MeetingSpeaker::me : MeetingSpeaker::them, start, start + 3,
                                 kSaid[static_cast<std::size_t>(i) % kSaid.size()]);
  }
  // The number of jots does not follow `turns`: they reach 7,800 s, so with 1,750 turns, which end
  // near 6,300 s, the last eight come after the talk.
  for (int i = 0; i < 40; ++i) fields.jots.push_back(MeetingJot{i * 200.0, "Check the oak flooring quote"});
  return MeetingRecord(std::move(fields));
}

// The timing covers building the prompt, counting its units and freeing it, since each pass makes
// a new string. The `units` counter shows how near the prompt comes to the limit, so check it
// after changing the sentences or the arguments.
void BM_CloudPrompt(benchmark::State& state) {
  const MeetingRecord meeting = meetingOf(static_cast<int>(state.range(0)));
  long long units = 0;
  for (auto _ : state) {
    std::string prompt = CallNotesPrompts::cloud(meeting, "English");
    units = CloudNotes::size(prompt);
    benchmark::DoNotOptimize(prompt);
  }
  state.counters["units"] = static_cast<double>(units);
}
// 3,500 turns make about 385,000 units; 1,750 half of it.
BENCHMARK(BM_CloudPrompt)->Arg(1'750)->Arg(3'500)->Unit(benchmark::kMillisecond);

// Builds a JSON array of source labels seven apart: ids(2, 4) gives ["S2","S9","S16","S23"], and a
// count of 0 gives []. In answer() the highest label is S2950, from the last point of the last
// topic (1 + 2,700 + 200 + 49), which keeps the numbers within the meeting's 3,000 turns.
std::string ids(int first, int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) out += std::string(i ? ",\"S" : "\"S") + std::to_string(first + i * 7) + "\"";
  return out + "]";
}

// An answer by topic of about 100 KB over a 3,000-turn meeting.
std::string answer() {
  const std::string filler =
      " with the figures, names and reasons heard, the oak flooring, the tiles and the launch in May";
  // The JSON object sits between plain words, this opening and a closing "Done.", so the parser
  // also has text around the object to deal with.
  std::string text = R"(Here are the notes: {"wordsToCheck":[)";
  for (int w = 0; w < 5; ++w)
    text += std::string(w ? "," : "") + R"({"heard":["Kwik","Quik"],"best":"Quick","sources":)" + ids(1 + w * 11, 3) + "}";
  text += R"(],"todos":[)";
  for (int t = 0; t < 12; ++t)
    text += std::string(t ? "," : "") + R"({"task":"Send the quote for the oak flooring number )" + std::to_string(t) +
            R"(","owners":["You"],"due":"Friday","sources":)" + ids(2 + t * 200, 4) + "}";
  text += R"(],"topics":[)";
  for (int topic = 0; topic < 10; ++topic) {
    text += std::string(topic ? "," : "") + R"({"title":"Kitchen topic )" + std::to_string(topic) +
            R"(","gist":"What was said about the kitchen and the budget.","points":[)";
    for (int p = 0; p < 6; ++p) {
      std::string point = "Budget: the third quarter is still not approved, point " + std::to_string(p);
      // Nearly all of the answer's size comes from here: 16 copies of 93 bytes make about 1.5 KB a
      // point, and 60 points about 89 KB.
      for (int k = 0; k < 16; ++k) point += filler;
      text += std::string(p ? "," : "") + R"({"text":")" + point + R"(","decision":)" + (p == 0 ? "true" : "false") +
              R"(,"sources":)" + ids(1 + topic * 300 + p * 40, 8) + "}";
    }
    text += "]}";
  }
  text += R"(],"questions":[{"text":"Who pays for the tiles?","context":"","sources":["S4"]}],)"
          R"("summary":"The kitchen launch moves to May. Luis reviews the contract.","title":"Kitchen launch"} Done.)";
  return text;
}

// Parsing and grounding are timed together, and each pass parses the text afresh. The meeting and
// the answer are built once, outside the timing.
void BM_ParseAndGroundAnswer(benchmark::State& state) {
  const MeetingRecord meeting = meetingOf(3'000);
  const std::string text = answer();
  for (auto _ : state) {
    const auto draft = CloudNotes::parse(text);
    auto written = CloudNotes::notes(*draft, meeting);
    benchmark::DoNotOptimize(written);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseAndGroundAnswer)->Unit(benchmark::kMillisecond);

// The fields follow different cycles (3, 4, 2 and 5), so their mix repeats only every 60 meetings.
// Failed notes fall on even indexes, and so go only with 0 or 2 tries.
std::vector<CloudNotesRedo::Meeting> meetingsWaiting(int count) {
  std::vector<CloudNotesRedo::Meeting> meetings;
  meetings.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // The remainder is taken before the sum, so starts are spread out of order over 5,000 s: i =
    // 52 gives 5,044 % 5,000 = 44. All of them lie before the `now` of BM_RetryPass, but a start
    // more than 3,200 s in has its end after it.
    MeetingRecord record(MeetingRecord::Fields{.bundleID = "us.zoom.xos", .startedAt = 1'767'000'000.0 + i * 97 % 5000});
    record.endedAt = record.startedAt + 1800;
    MeetingNotesWriter writer;
    writer.waitsForOnline = i % 3 != 0;
    writer.onlineTries = i % 4;
    if (i % 2 == 0) writer.noNotesYet = MeetingNotesWriter::NoNotesYet::failed;
    // Every fifth meeting is held until at least 5,000 s after the `now` of BM_RetryPass.
    if (i % 5 == 0) writer.notBefore = 1'767'010'000.0 + i;
    record.notesWriter = writer;
    meetings.push_back({"/meetings/" + std::to_string(i), std::move(record)});
  }
  return meetings;
}

void BM_RetryPass(benchmark::State& state) {
  const auto meetings = meetingsWaiting(2'000);
  // A fixed time instead of the clock, so each pass and each run sees the same meetings in the
  // same state. It has to move together with the times in meetingsWaiting.
  const Date now = 1'767'005'000;
  for (auto _ : state) {
    auto due = CloudNotesRedo::waiting(meetings, now);
    auto next = CloudNotesRedo::nextLook(meetings, now);
    benchmark::DoNotOptimize(due);
    benchmark::DoNotOptimize(next);
  }
}
BENCHMARK(BM_RetryPass)->Unit(benchmark::kMicrosecond);

}  // namespace vantrel::notes_prompts_bench
