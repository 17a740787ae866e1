// The session state under a long stream of events, and saving a large state.
#include <benchmark/benchmark.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.hpp"
#include "VantrelCore/Sessions/SessionRegistry.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"

namespace vantrel {
namespace {

// Requests differ only in id and diff. The diff is taken by value and moved in, so a caller
// passing a temporary pays for no copy, while largeState passes its shared text and gets a fresh
// copy for each request.
PermissionRequest benchRequest(const std::string& id, std::string diff) {
  PermissionRequest r;
  r.id = id;
  r.toolName = "Edit";
  r.summary = "Edit Sources/App/Feature.swift";
  r.activity = "Editing Sources/App/Feature.swift";
  r.target = "/Users/me/code/app/Sources/App/Feature.swift";
  r.diff = std::move(diff);
  r.createdAt = 1'700'000'000;
  return r;
}

// 100,000 events over 50 sessions, in the mix a busy day produces: prompts,
// activity, permission gates (asked and answered), background work, turns.
std::vector<AgentEvent> eventStream() {
  constexpr int sessions = 50;
  constexpr int total = 100'000;
  std::vector<AgentEvent> events;
  events.reserve(total);
  // Each session counts its own sequence, raised before use, so its numbers rise strictly even
  // though the sessions' events are interleaved.
  std::vector<std::uint64_t> sequence(sessions, 1'700'000'000'000ull);
  for (int i = 0; events.size() < static_cast<std::size_t>(total); ++i) {
    const int n = i % sessions;
    // All 50 sessions go through a round before the next begins, so a ten-step cycle takes 500
    // events and the stream holds 200 cycles for each session.
    const int round = i / sessions;
    AgentEvent e;
    e.sessionID = "session-" + std::to_string(n);
    e.agent = AgentKind::claudeCode;
    e.sequence = ++sequence[n];
    e.timestamp = 1'700'000'000.0 + i * 0.01;
    switch (round % 10) {
      case 0: {
        JumpTarget t;
        t.agentPID = 1000 + n;
        t.tty = "/dev/ttys" + std::to_string(n);
        e.kind = AgentEvent::JumpTargetUpdated{t};
        break;
      }
      case 1: e.kind = AgentEvent::PromptSubmitted{"Please refactor the login flow and add tests for round " + std::to_string(round)}; break;
      case 2: e.kind = AgentEvent::Activity{"Reading Sources/App/Login.swift"}; break;
      case 3: e.kind = AgentEvent::PermissionRequested{benchRequest("r" + std::to_string(round), "let x = 1\n")}; break;
      // Asked while the request of the round before is still unanswered, so the session has two
      // open at once.
      case 4: e.kind = AgentEvent::PermissionRequested{benchRequest("q" + std::to_string(round), "let y = 2\n")}; break;
      // The answer must name the id given two rounds earlier: round 5 resolves r3 and round 6
      // resolves q4. Moving a case means adjusting this offset.
      case 5: e.kind = AgentEvent::PermissionResolved{"r" + std::to_string(round - 2), PermissionDecision::allowOnce}; break;
      case 6: e.kind = AgentEvent::PermissionResolved{"q" + std::to_string(round - 2), PermissionDecision::deny}; break;
      case 7: e.kind = AgentEvent::BackgroundTaskStarted{BackgroundTask{"call" + std::to_string(round), std::string("task"), e.timestamp}}; break;
      // Names the same "task" that the round before started, so each cycle closes its background
      // work.
      case 8: e.kind = AgentEvent::BackgroundTaskStopped{"task"}; break;
      default: e.kind = AgentEvent::TurnEnded{std::string("## Done\n\n- Refactored login\n- Added tests\n")}; break;
    }
    events.push_back(std::move(e));
  }
  return events;
}

void BM_SessionStateApply(benchmark::State& bench) {
  const std::vector<AgentEvent> events = eventStream();
  for (auto _ : bench) {
    // A new state for each pass, because the same events with the same sequence numbers are
    // replayed. Its construction and destruction are part of the time.
    SessionState state;
    for (const AgentEvent& e : events) benchmark::DoNotOptimize(state.apply(e));
    benchmark::DoNotOptimize(state.sessions().size());
  }
  bench.SetItemsProcessed(bench.iterations() * static_cast<std::int64_t>(events.size()));
}
BENCHMARK(BM_SessionStateApply)->Unit(benchmark::kMillisecond);

// A large state the store still keeps: 50 sessions, each with a shown edit
// request and 9 queued behind it, whose new texts are 40 KB each (about 24 MB
// written, with its slashes and accents escaped: under
// SessionRegistry::fileCap).
SessionState largeState() {
  std::string diff;
  diff.reserve(40 * 1024);
  while (diff.size() < 40 * 1024) diff += "    let value = compute(\"/path/to/thing\", 42) // \u00e9\n";
  // Cuts the overshoot of the last appended line to exactly 40,960 bytes. A line is 52 bytes in
  // UTF-8, so the cut falls 36 bytes into one, before its two-byte accent; another line or size
  // could split that character.
  diff.resize(40 * 1024);
  SessionState state;
  for (int n = 0; n < 50; ++n) {
    const std::string id = "session-" + std::to_string(n);
    // Sequences start again at 1 for each session, and the request ids carry the session's name to
    // stay distinct across sessions.
    std::uint64_t sequence = 1;
    for (int r = 0; r < 10; ++r) {
      AgentEvent e;
      e.sessionID = id;
      e.agent = AgentKind::claudeCode;
      e.sequence = sequence++;
      e.timestamp = 1'700'000'000 + r;
      e.kind = AgentEvent::PermissionRequested{benchRequest(id + "-r" + std::to_string(r), diff)};
      state.apply(e);
    }
  }
  return state;
}

void BM_SessionRegistrySave(benchmark::State& bench) {
  const SessionState state = largeState();
  // Declared before the registry, so it is destroyed after it.
  const vantrel::bench::TemporaryFolder folder("vantrel-bench-sessions");
  const SessionRegistry registry(folder / "sessions.json");
  // An exception from a save ends this benchmark with its message instead of stopping the whole
  // program, and the return skips reading a file that may not be there.
  try {
    for (auto _ : bench) registry.save(state, {});
  } catch (const std::exception& error) {
    bench.SkipWithError((std::string("the save failed: ") + error.what()).c_str());
    return;
  }
  // Each pass saves the same state to the same path, so the size of the file left at the end
  // stands for every pass in the byte rate.
  const auto bytes = std::filesystem::file_size(folder / "sessions.json");
  bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(bytes));
  bench.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SessionRegistrySave)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel
