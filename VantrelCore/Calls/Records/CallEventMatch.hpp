#pragma once
// Tying a call to its calendar event: the meeting service of a desktop call
// app, whether an event title is fit to name the call, and whether a text
// reads like a meeting code rather than words (the notes side asks this of
// invitee names too). Choosing the event itself, which builds the meeting
// record's event, is CallEventMatch::pick in Calls/CallEventPick.hpp.
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Calls/Records/MeetingLink.hpp"

namespace vantrel::CallEventMatch {

// The service of a desktop call app, by its exact bundle identifier (case
// matters): Zoom, Teams (old and new), Webex (two apps) and Discord.
std::optional<MeetingLink::Provider> provider(std::string_view ofApp);

// The title trimmed of white space and line breaks; nothing when absent,
// blank, holding "@" (an e-mail address) or reading like a meeting code.
std::optional<std::string> displayName(const std::optional<std::string>& title);

// At least one numeric character (any Unicode number, not only ASCII digits)
// and no lower-case character: capitals, digits, spaces and punctuation may
// appear, one lower-case letter makes it words.
bool looksLikeACode(std::string_view text);

}  // namespace vantrel::CallEventMatch
