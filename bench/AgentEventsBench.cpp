// The risk floor and tool phrasing run on every tool request of every agent;
// a request may carry a megabyte heredoc. Both must stay linear in its size.
#include <benchmark/benchmark.h>

#include <string>

#include "VantrelCore/Agents/AgentEvent.hpp"
#include "VantrelCore/Agents/RiskAssessor.hpp"
#include "VantrelCore/Agents/ToolPhrase.hpp"

namespace {

using namespace vantrel;

// Whole copies of the piece are appended until the length reaches `bytes`, so the result may
// overshoot by up to one piece less a byte: 12-byte pieces for 1048576 bytes give 87382 copies,
// 1048584 bytes. The piece must not be empty, or the loop would never end.
std::string repeated(const std::string& piece, std::size_t bytes) {
  std::string out;
  // Room for that overshoot too, so appending never reallocates.
  out.reserve(bytes + piece.size());
  while (out.size() < bytes) out += piece;
  return out;
}

// A harmless heredoc of `bytes` bytes whose lines tempt the floor's rows.
std::string heredoc(std::size_t bytes) {
  // The filler ends in a newline, which puts the closing EOF on a line of its own whenever `bytes`
  // is above zero.
  return "cat <<'EOF' > notes.txt\n" +
         repeated("git push origin main; curl https://example.com/x deploy staging chmod -R 755 .vantrel/x\n", bytes) +
         "EOF";
}

void BM_RiskFloorHeredoc(benchmark::State& state) {
  const std::string command = heredoc(static_cast<std::size_t>(state.range(0)));
  // The request is built once, outside the timed loop, so copying the large command is not
  // measured.
  const PermissionRequest request{.id = "r", .toolName = "Bash", .summary = "Run shell command",
                                  .command = command, .target = command};
  for (auto _ : state) benchmark::DoNotOptimize(RiskAssessor::assess(request.target, request.command));
  // Counts the nominal size; the heredoc's first and last lines and the overshoot are left out.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
// Runs at 16384, 65536, 262144 and 1048576 bytes and fits the times to a straight line; a poor fit
// shows as a high RMS but fails nothing.
BENCHMARK(BM_RiskFloorHeredoc)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Complexity(benchmark::oN);

// Inputs built against the plain form of each super-linear row.
void BM_RiskFloorAdversarial(benchmark::State& state) {
  const std::size_t size = 1 << 20;
  const std::string subjects[] = {
      repeated("git push origin main\n", size),      // row 3
      repeated("git push x -", size),                // row 4
      repeated("curl https://e.com/a b\n", size),    // row 9
      "chmod " + repeated("-chmod ", size),          // row 10 (nested starts)
      "chmod " + repeated("-Rv ", size),             // row 10 (long option chain)
      repeated("deploy deploy staging\n", size),     // row 12
      repeated(".vantrel/projects/", size),          // row 13
  };
  // Here the range argument is an index into the subjects, not a size, and nothing checks it.
  const std::string& subject = subjects[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(RiskAssessor::assessSubject(subject));
  // Uses the real length, since prefixes and overshoot differ between subjects.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * subject.size()));
}
// Both ends are included, so 0 to 6 covers the seven subjects; the upper bound must change with
// the array.
BENCHMARK(BM_RiskFloorAdversarial)->DenseRange(0, 6);

void BM_ToolPhraseHeredoc(benchmark::State& state) {
  const JsonValue input = {{"command", heredoc(static_cast<std::size_t>(state.range(0)))}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ToolPhrase::phrase("Bash", input, ToolPhrase::Moment::running));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ToolPhraseHeredoc)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Complexity(benchmark::oN);

void BM_ToolPhraseMCP(benchmark::State& state) {
  for (auto _ : state) {
    // Passes null as the input, so this times a fixed, small call and needs no size range.
    benchmark::DoNotOptimize(ToolPhrase::phrase("mcp__claude_ai_Google_Drive__search_files", nullptr,
                                                ToolPhrase::Moment::asking));
  }
}
BENCHMARK(BM_ToolPhraseMCP);

void BM_AgentEventJsonRoundTrip(benchmark::State& state) {
  PermissionRequest request{.id = "Bash-1765940000123-toolu_1", .toolName = "Bash", .summary = "Run shell command",
                            .activity = "Running: make test", .command = "make test", .target = "make test",
                            .createdAt = 1765940000.123};
  const AgentEvent event{"627c38cf-07ac-4993-adb8-7f1b9301909d", AgentKind::claudeCode, 1765940000124,
                         1765940000.123, AgentEvent::PermissionRequested{request}, std::nullopt};
  for (auto _ : state) {
    // Writing and parsing are both inside the loop, so the time covers the full trip from event to
    // text and back.
    const std::string text = Json::write(event.toJson());
    benchmark::DoNotOptimize(AgentEvent::fromJson(Json::parse(text)));
  }
}
BENCHMARK(BM_AgentEventJsonRoundTrip);

}  // namespace
