// Notes written on the Mac: an eight-hour record must be numbered and chunked
// well under 50 ms and grow linearly (8 h at most about 2.5 times 4 h); a
// ledger run over 100 chunk drafts of 20 entries, half of them paraphrased
// repeats, must stay under 200 ms from the first `add` to the notes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VantrelCore/Notes/MeetingLedger.hpp"

namespace {

using namespace vantrel;

// Times two stages of note writing on generated input: numbering and chunking a transcript, and
// taking a ledger from its first draft to finished notes. The first builds a meeting record and
// lets the transcript number it. The second fills a numbered transcript by hand, so that drafts
// can cite line ids known in advance. Both prepare their input once, outside the timed loop.
const std::vector<std::string> sentences{
    "I think we should move the launch to May because the vendor is late.",
    "Can you send me the deck with the new numbers by Friday?",
    "The budget for the third quarter is still not approved by finance.",
    "Let's ask Maria to review the contract before we sign anything.",
    "Okay.",
    "We agreed to hire two more engineers for the platform team next month.",
};

// `segments` lines over about 2.9 s each, alternating speakers every few lines.
MeetingRecord record(int segments) {
  MeetingRecord::Fields fields{.bundleID = "us.zoom.xos"};
  for (int i = 0; i < segments; ++i) {
    const double start = i * 2.88;
    // Speakers change every 3 lines: 0 to 2 are mine, 3 to 5 theirs. The six sentences follow the
    // same cycle, so the first three are always mine and the last three theirs.
    const bool mine = (i / 3) % 2 == 0;
    fields.segments.emplace_back(mine ? MeetingSpeaker::me : MeetingSpeaker::them, start, start + 2.5,
                                 sentences[static_cast<std::size_t>(i) % sentences.size()],
                                 mine ? std::nullopt : std::optional<int>(1 + (i / 6) % 3));
  }
  return MeetingRecord(std::move(fields));
}

void BM_NumberAndChunk(benchmark::State& state) {
  const MeetingRecord meeting = record(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Constructed inside the loop so that numbering is timed together with chunking.
    const NumberedTranscript transcript(meeting);
    auto chunks = transcript.chunks(NumberedTranscript::chunkBudget);
    benchmark::DoNotOptimize(chunks);
  }
}
// At 2.88 s a line, 5,000 lines last 14,400 s, or 4 hours, and 10,000 last 8 hours. No curve is
// fitted here, so growth has to be read by comparing the two times.
BENCHMARK(BM_NumberAndChunk)->Arg(5'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// 100 chunks of 20 lines; each draft cites its own lines, and half of its
// entries reword an entry of an earlier chunk.
struct LedgerRun {
  NumberedTranscript transcript;
  std::vector<MeetingDraft> drafts;
  // The line ids that go with the draft at the same index in drafts; the two vectors must stay the
  // same length and order.
  std::vector<std::set<int>> shown;
};

LedgerRun ledgerRun() {
  LedgerRun run;
  const std::vector<std::string> subjects{"launch", "budget", "vendor", "contract", "hiring", "roadmap",
                                          "pricing", "support", "security", "design"};
  // Ids start at 1 and run to 2,000, which is exactly the 100 chunks of 20 lines cited below.
  // Changing one count means changing the other.
  for (int id = 1; id <= 2000; ++id) {
    run.transcript.turns.push_back(NumberedTranscript::Turn{
        .id = id, .speaker = id % 2 ? MeetingSpeaker::me : MeetingSpeaker::them, .label = id % 2 ? "You" : "Them",
        .start = id * 3.0, .end = id * 3.0 + 2,
        .text = "We talk about the " + subjects[static_cast<std::size_t>(id) % subjects.size()] +
                " by Friday with Maria " + std::to_string(id)});
  }
  for (int chunk = 0; chunk < 100; ++chunk) {
    MeetingDraft draft;
    std::set<int> lines;
    for (int line = chunk * 20 + 1; line <= chunk * 20 + 20; ++line) lines.insert(line);
    // Turns an offset in the chunk into a line reference: chunk 7 with k = 2 gives 7 * 20 + 1 + 2,
    // so "S143". The remainder keeps the reference within the chunk's own lines.
    const auto cite = [&](int k) { return std::vector<std::string>{std::string("S").append(std::to_string(chunk * 20 + 1 + k % 20))}; };
    // Five rounds of four kinds make the 20 entries. The offsets 0, 5, 10 and 15 passed to cite
    // give each entry a line of its own, so a draft cites each of its lines once.
    for (int k = 0; k < 5; ++k) {
      // Even entries are new; odd ones reword one of chunk - 1.
      const int of = k % 2 ? std::max(0, chunk - 1) : chunk;
      // For an even k the subject and number come from this chunk: chunk 7 with k = 2 picks index
      // 9, "design", and number 72.
      const std::string subject = subjects[static_cast<std::size_t>(of + k) % subjects.size()];
      const std::string tail = k % 2 ? " again" : "";
      draft.todos.push_back({"Send the " + subject + " plan number " + std::to_string(of * 10 + k) + tail, "Maria", {},
                             "by Friday", cite(k)});
      draft.decisions.push_back({"The " + subject + " decision " + std::to_string(of * 10 + k) + " stands" + tail,
                                 cite(k + 5), ""});
      draft.questions.push_back({"What is the " + subject + " question " + std::to_string(of * 10 + k) + tail + "?",
                                 cite(k + 10), ""});
      draft.topics.push_back({"Topic of " + subject + " " + std::to_string(of * 10 + k) + tail, cite(k + 15), ""});
    }
    run.drafts.push_back(std::move(draft));
    run.shown.push_back(std::move(lines));
  }
  return run;
}

void BM_LedgerRun(benchmark::State& state) {
  const LedgerRun run = ledgerRun();
  const MeetingPeople people({"Maria Lopez"}, 0, false);
  for (auto _ : state) {
    // A new ledger for each pass, since adding and settling change it; a reused one would start
    // with the entries of the pass before.
    MeetingLedger ledger(run.transcript, people);
    for (std::size_t i = 0; i < run.drafts.size(); ++i) ledger.add(run.drafts[i], run.shown[i]);
    // Answers are keyed by the index each check carries, not by its position in the returned list.
    // Every owner check returned gets a yes.
    MeetingLedger::Answers yes;
    for (const auto& check : ledger.ownerChecks(CallNotesChecks::ownerLimit))
      yes[check.index] = CallNotesChecks::Answer::yes;
    ledger.settleOwners(yes);
    // These three lists are built only so that their cost is counted; no answers are made from
    // them.
    benchmark::DoNotOptimize(ledger.todoChecks(CallNotesChecks::todoLimit));
    benchmark::DoNotOptimize(ledger.decisionChecks(CallNotesChecks::decisionLimit));
    benchmark::DoNotOptimize(ledger.questionChecks(CallNotesChecks::limit));
    // Settled with empty answers, unlike the owners above, so this run does not measure the effect
    // of answered checks on these three kinds.
    ledger.settleTodos({});
    ledger.settleDecisions({});
    ledger.settleQuestions({});
    // Read after all four settle calls, so the facts and the notes come from the settled ledger.
    const auto facts = ledger.factList(12'000);
    auto notes = ledger.notes(std::string("A summary. Of the call."), std::nullopt, {}, {});
    benchmark::DoNotOptimize(facts);
    benchmark::DoNotOptimize(notes);
  }
}
BENCHMARK(BM_LedgerRun)->Unit(benchmark::kMillisecond);

}  // namespace
