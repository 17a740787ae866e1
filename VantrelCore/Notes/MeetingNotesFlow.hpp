#pragma once
// The notes session flow of a call. So far only the state of the take-notes
// button that the flow shows.
namespace vantrel::MeetingNotesFlow {

enum class HandButton {
  takeNotes,        // nothing running: notes of a meeting in the room
  takeNotesOfCall,  // a call's notes are offered or about to start
  stop,             // notes are being taken
  busy,             // notes are being written
};

}  // namespace vantrel::MeetingNotesFlow
