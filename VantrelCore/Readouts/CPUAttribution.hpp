#pragma once
// CPU seconds per group between two sweeps. A process that lived through the
// window is charged the growth of its own time and of its collected
// children's time, less what those children were already charged while they
// lived; a process that started within the window is charged all it used; a
// process whose earlier figures are missing or cannot be trusted is charged
// nothing, or only its own growth. Doubtful figures charge less, never more.
#include "VantrelCore/Readouts/ProcessGroup.hpp"
#include "VantrelCore/Readouts/ProcessSweep.hpp"

namespace vantrel {

namespace CPUAttribution {

struct Result {
  ProcessGroupMap<double> seconds;  // only groups charged a positive amount
  double window = 0;                // seconds between the sweeps; 0 when not positive
};

// Pure; the first record of each identity (and of each id, for parent walks)
// counts. Parent walks stop after 64 steps, so a parent cycle costs a bounded
// amount. An earlier `read` record whose `own` or `reapedAtEnd` is negative or
// undefined counts as unreadable: it would otherwise raise a charge.
Result attribute(const ProcessSweep& from, const ProcessSweep& to);

}  // namespace CPUAttribution

}  // namespace vantrel
