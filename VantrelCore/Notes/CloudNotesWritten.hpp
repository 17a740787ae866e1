#pragma once
// What `CloudNotes::notes` gives: the notes of a meeting made from an online
// answer, and the tally of the drafted items. Apart from CloudNotes.hpp
// because the ledger, whose tally it holds, reads the draft's types.
#include "VantrelCore/Notes/CloudNotes.hpp"
#include "VantrelCore/Notes/MeetingLedger.hpp"
#include "VantrelCore/Notes/Records/MeetingNotes.hpp"

namespace vantrel {

struct CloudNotes::Written {
  MeetingNotes notes;
  MeetingLedger::Tally tally{};
  bool operator==(const Written&) const = default;
};

}  // namespace vantrel
