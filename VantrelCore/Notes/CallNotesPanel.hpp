#pragma once
// The panel that shows a call's notes while and after they are taken.

namespace vantrel::CallNotesPanel {

// How a call's saved notes turned out: written notes, too little said to
// write any, or to be written later.
enum class Ready { notes, tooLittleSaid, later };

}  // namespace vantrel::CallNotesPanel
