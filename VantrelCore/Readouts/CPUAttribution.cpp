/*
 * Compares two process sweeps and charges each group the processor time its processes used in
 * between. The first pass walks from every ended process to its nearest living ancestor and notes
 * there how much of the child's time belongs to the past, or that the amount is unknown. The
 * second pass charges the later records and subtracts those notes, so it must run after the first
 * is complete.
 */
#include "VantrelCore/Readouts/CPUAttribution.hpp"

#include <unordered_map>

namespace vantrel {

namespace {

constexpr int maximumSteps = 64;

using Identity = ProcessRecord::Identity;

// The figures of a record that reads `read` and may be trusted as a starting
// point: a negative or undefined earlier figure would raise the growth
// measured from it.
const ProcessCPU* trustedEarlier(const ProcessRecord& record) {
  const auto* read = std::get_if<ProcessRecord::Read>(&record.reading);
  if (!read) return nullptr;
  const ProcessCPU& cpu = read->cpu;
  // Written as negated comparisons so that NaN, which fails every ordering test, is refused along
  // with negative values.
  if (!(cpu.own >= 0) || !(cpu.reapedAtEnd >= 0)) return nullptr;
  return &cpu;
}

// x when above 0, else 0 (an undefined x too).
double positivePart(double x) { return x > 0 ? x : 0; }

}  // namespace

namespace CPUAttribution {

Result attribute(const ProcessSweep& from, const ProcessSweep& to) {
  Result result;
  const double window = to.takenAt - from.takenAt;
  // The negated test also catches a NaN window; the result then has no groups and a window of 0.
  if (!(window > 0)) return result;
  result.window = window;

  const auto& before = from.records;
  const auto& after = to.records;
  std::unordered_map<Identity, const ProcessRecord*, ProcessRecord::IdentityHash> beforeByIdentity, afterByIdentity;
  std::unordered_map<std::int32_t, const ProcessRecord*> beforeByPid;
  beforeByIdentity.reserve(before.size());
  beforeByPid.reserve(before.size());
  afterByIdentity.reserve(after.size());
  for (const auto& record : before) {
    // `try_emplace` keeps the first record of a duplicate. The maps hold pointers into the sweeps,
    // which must stay unchanged during the call.
    beforeByIdentity.try_emplace(record.identity, &record);
    beforeByPid.try_emplace(record.identity.pid, &record);
  }
  for (const auto& record : after) afterByIdentity.try_emplace(record.identity, &record);

  // Still there at the later sweep, and not found gone.
  const auto living = [&](const Identity& identity) {
    const auto found = afterByIdentity.find(identity);
    return found != afterByIdentity.end() && !std::holds_alternative<ProcessRecord::Vanished>(found->second->reading);
  };

  // What ended children already paid, owed back to their nearest living ancestor.
  std::unordered_map<Identity, double, ProcessRecord::IdentityHash> credit;
  ProcessIdentities untrusted;
  for (const auto& ended : before) {
    // The address comparison skips repeated records, which would otherwise add the same credit
    // twice.
    if (beforeByIdentity.at(ended.identity) != &ended || living(ended.identity)) continue;
    const ProcessRecord* current = &ended;
    const ProcessRecord* livingAncestor = nullptr;
    for (int step = 0; step < maximumSteps; ++step) {
      if (current->parent == current->identity.pid) break;
      // A parent is known just by its pid, so it is looked up among the earlier records. Ancestors
      // that ended too are passed over on the way up.
      const auto parent = beforeByPid.find(current->parent);
      if (parent == beforeByPid.end()) break;
      current = parent->second;
      if (living(current->identity)) {
        livingAncestor = current;
        break;
      }
    }
    if (!livingAncestor) continue;
    const ProcessCPU* figures = trustedEarlier(ended);
    const bool read = std::holds_alternative<ProcessRecord::Read>(ended.reading);
    // A folded record with usable figures adds neither credit nor doubt.
    if (figures && !ended.foldedIntoParent) {
      credit[livingAncestor->identity] += figures->own + figures->reapedAtEnd;
    } else if (std::holds_alternative<ProcessRecord::Unreadable>(ended.reading) || (read && !figures)) {
      // The amount to subtract is unknown, so this ancestor will be charged for its own growth but
      // not for that of its collected children.
      untrusted.insert(livingAncestor->identity);
    }
  }

  for (const auto& record : after) {
    if (afterByIdentity.at(record.identity) != &record || !record.group) continue;
    const auto* read = std::get_if<ProcessRecord::Read>(&record.reading);
    if (!read) continue;
    const ProcessCPU& now = read->cpu;
    double charge = 0;
    const auto earlier = beforeByIdentity.find(record.identity);
    if (earlier != beforeByIdentity.end()) {
      const ProcessCPU* then = trustedEarlier(*earlier->second);
      if (!then) continue;
      charge = positivePart(now.own - then->own);
      if (!untrusted.contains(record.identity)) {
        const auto owed = credit.find(record.identity);
        // If the collected time rose from 10 to 16 seconds and an ended child had already used 4
        // by the earlier sweep, 2 seconds are charged.
        charge += positivePart(now.reaped - then->reapedAtEnd - (owed == credit.end() ? 0.0 : owed->second));
      }
    } else if (now.startedAt >= from.takenAt) {
      // A process absent from the earlier sweep but started before it falls through with a charge
      // of 0, since its use within the window cannot be told apart.
      charge = positivePart(now.own) + positivePart(now.reaped);
    }
    if (charge > 0) result.seconds[*record.group] += charge;
  }
  return result;
}

}  // namespace CPUAttribution

}  // namespace vantrel
