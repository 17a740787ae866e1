// The cost of one agent event as the state grows: with more sessions, with
// many finished sessions in one terminal, and with a long permission queue.
// Items per second should stay level along each range.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "BenchText.hpp"
#include "VantrelCore/Sessions/SessionState.hpp"

namespace vantrel {
namespace {

// Events with ever-growing sequence numbers and times, so none is stale.
class EventSource {
 public:
  AgentEvent make(const std::string& session, AgentEvent::Kind kind) {
    AgentEvent e;
    e.sessionID = session;
    e.agent = AgentKind::claudeCode;
    e.sequence = ++sequence_;
    e.timestamp = 1'700'000'000.0 + static_cast<double>(sequence_) * 0.001;
    e.kind = std::move(kind);
    return e;
  }
  AgentEvent jump(const std::string& session, std::int32_t pid, const std::string& tty) {
    JumpTarget t;
    t.agentPID = pid;
    t.tty = tty;
    return make(session, AgentEvent::JumpTargetUpdated{t});
  }
  AgentEvent request(const std::string& session, const std::string& id) {
    PermissionRequest r;
    r.id = id;
    r.toolName = "Bash";
    r.summary = "Run make test";
    r.command = "make test";
    r.createdAt = 1'700'000'000;
    return make(session, AgentEvent::PermissionRequested{r});
  }

 private:
  std::uint64_t sequence_ = 0;
};

using vantrel::bench::numbered;
std::string sessionName(std::int64_t i) { return numbered("session-", i); }

// N live sessions, each in a terminal of its own; events go round them, each
// naming its terminal again as the hooks do.
void BM_EventAmongSessions(benchmark::State& bench) {
  const std::int64_t count = bench.range(0);
  EventSource source;
  SessionState state;
  for (std::int64_t i = 0; i < count; ++i)
    state.apply(source.jump(sessionName(i), static_cast<std::int32_t>(1000 + i), numbered("/dev/pts/", i)));
  std::int64_t next = 0;
  for (auto _ : bench) {
    const std::int64_t i = next++ % count;
    const std::string name = sessionName(i);
    benchmark::DoNotOptimize(state.apply(source.make(name, AgentEvent::Activity{"Reading Sources/App/Login.swift"})));
    benchmark::DoNotOptimize(
        state.apply(source.jump(name, static_cast<std::int32_t>(1000 + i), numbered("/dev/pts/", i))));
  }
  bench.SetItemsProcessed(bench.iterations() * 2);
}
BENCHMARK(BM_EventAmongSessions)->RangeMultiplier(10)->Range(10, 10'000);

// N sessions ran one after another in one terminal (each superseded the one
// before); events go to the last.
void BM_EventAfterManySessionsInOneTerminal(benchmark::State& bench) {
  const std::int64_t count = bench.range(0);
  EventSource source;
  SessionState state;
  for (std::int64_t i = 0; i < count; ++i) state.apply(source.jump(sessionName(i), 4242, "/dev/pts/7"));
  const std::string last = sessionName(count - 1);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(state.apply(source.make(last, AgentEvent::Activity{"Running tests"})));
    benchmark::DoNotOptimize(state.apply(source.jump(last, 4242, "/dev/pts/7")));
  }
  bench.SetItemsProcessed(bench.iterations() * 2);
}
BENCHMARK(BM_EventAfterManySessionsInOneTerminal)->RangeMultiplier(10)->Range(10, 10'000);

// One session asked N permissions in a row: all but the first wait in its
// queue. Items are requests.
void BM_QueueOfRequests(benchmark::State& bench) {
  const std::int64_t count = bench.range(0);
  for (auto _ : bench) {
    EventSource source;
    SessionState state;
    for (std::int64_t i = 0; i < count; ++i) state.apply(source.request("s", numbered("r", i)));
    benchmark::DoNotOptimize(state.sessions().size());
  }
  bench.SetItemsProcessed(bench.iterations() * count);
}
BENCHMARK(BM_QueueOfRequests)->RangeMultiplier(10)->Range(10, 30'000)->Unit(benchmark::kMicrosecond);

// A queue of N behind the shown request: the shown one is answered and a new
// request joins the end, so the queue keeps its length.
void BM_AnswerInFrontOfAQueue(benchmark::State& bench) {
  const std::int64_t count = bench.range(0);
  EventSource source;
  SessionState state;
  std::int64_t asked = 0;
  for (; asked <= count; ++asked) state.apply(source.request("s", numbered("r", asked)));
  std::int64_t answered = 0;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(state.apply(
        source.make("s", AgentEvent::PermissionResolved{numbered("r", answered++), PermissionDecision::allowOnce})));
    benchmark::DoNotOptimize(state.apply(source.request("s", numbered("r", asked++))));
  }
  bench.SetItemsProcessed(bench.iterations() * 2);
}
BENCHMARK(BM_AnswerInFrontOfAQueue)->RangeMultiplier(10)->Range(10, 30'000);

}  // namespace
}  // namespace vantrel
