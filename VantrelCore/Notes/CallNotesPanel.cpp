#include "VantrelCore/Notes/CallNotesPanel.hpp"

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel::CallNotesPanel {

const std::string& tooLittleSaid() { return Localized::kept("Not enough was said for notes"); }

const std::string& notesLater() { return Localized::kept("Call saved, notes later"); }

}  // namespace vantrel::CallNotesPanel
