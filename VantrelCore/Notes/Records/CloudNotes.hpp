#pragma once
// Where a meeting's notes are written: on the Mac or by the online notes
// service. So far only the reasons for keeping them on the Mac.
namespace vantrel {

struct CloudNotesRoute {
  // Why the route keeps a meeting's notes on the Mac.
  enum class Reason {
    hiddenSwitchOff,  // the hidden switch for online notes is off
    settingOff,       // the user's setting for online notes is off
    noServer,         // no address of the online notes service is set
    tooShort,         // fewer than 20 words were said
    tooLong,          // the prompt would be too long for the service
    offline,          // the Mac is offline
  };
};

}  // namespace vantrel
