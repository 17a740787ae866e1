#pragma once
// The panel that shows a call's notes while and after they are taken.
#include <string>

namespace vantrel::CallNotesPanel {

// How a call's saved notes turned out: written notes, too little said to
// write any, or to be written later.
enum class Ready { notes, tooLittleSaid, later };

// "Not enough was said for notes", looked up once and kept.
const std::string& tooLittleSaid();
// "Call saved, notes later", looked up once and kept.
const std::string& notesLater();

}  // namespace vantrel::CallNotesPanel
