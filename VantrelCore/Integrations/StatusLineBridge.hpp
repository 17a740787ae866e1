#pragma once
// The hook program's status-line mode: Claude Code runs it to draw its status
// line and passes its JSON on standard input. The bridge keeps the rate-limit
// figures in "usage.json", the session's name in "session-names.json", and
// runs the person's previous status-line command with the same input, so
// their own status line stays as it was.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

namespace StatusLineBridge {

// Claude Code redraws the status line several times a second per session.
// Figures and a name already kept are written again only once their time is
// this old (seconds): well within the half hour after which the host app
// shows figures as old, and far from every call.
inline constexpr double recaptureAfter = 60;

// Keeps the usage figures and the session's name, each only when it differs
// from what the file holds or that is `recaptureAfter` old, and returns what
// the previous command printed (or nothing). `chainCommandB64` is the
// value after "--chain-b64": the previous command in standard Base64. The
// command runs through "/bin/sh -c" in its own process group; when `timeout`
// seconds have passed the group is ended and what it printed so far is
// returned. Never fails: a bad input, a failed save, a bad chain value and a
// command that cannot start all end with the steps that did succeed.
std::string process(std::string_view input, const std::filesystem::path& cacheURL,
                    const std::filesystem::path& namesURL, const std::optional<std::string>& chainCommandB64,
                    double timeout);

}  // namespace StatusLineBridge

}  // namespace vantrel
