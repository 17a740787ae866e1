#pragma once
// The hook program's side of the bridge socket: connect, write the envelopes
// as lines and, for a hook that blocks, wait up to a deadline for the
// directive. Each call uses its own socket and closes it before returning.
//
// A hook must never hang its agent on a bridge that is not there: connecting,
// writing and the bridge's first sign of life (its `hello`, sent as soon as it
// has read a waiting payload, or the answer itself) must all come within the
// liveness wait; only then does the client wait the whole time-out.
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Transport/BridgeEnvelope.hpp"
#include "VantrelCore/Transport/HookDirective.hpp"
#include "VantrelCore/Transport/SocketError.hpp"

namespace vantrel {

namespace UnixSocketClient {

// Seconds: the longest a stopped or hung host app can hold up a hook.
inline constexpr double livenessWait = 3;

// Sends `envelopes` in order to the socket at `path`. Returns the directive
// that answers them, or nothing when not waiting, when a write fails, when the
// answer is `ack`, when the server hangs up or sends something unreadable,
// when `timeout` seconds pass first (measured from the end of the writes), or
// when the bridge shows no life within `liveness` seconds of the call.
//
// An envelope whose line would pass BridgeCodec::maxLineBytes is never sent:
// nothing is sent, and a waiting call returns HookDirective::tooLarge(), so the
// agent asks the person rather than deciding alone.
//
// Throws SocketError: `create`, `pathTooLong` (over 103 bytes, before any
// connection is tried), `connect` (nothing listens, refused, a full backlog
// for `liveness` seconds (EAGAIN), or the socket belongs to a process of
// another user: EPERM). Throws what the encoder throws for an envelope that
// cannot be written.
std::optional<HookDirective> send(const std::string& path, const std::vector<BridgeEnvelope>& envelopes,
                                  bool awaitDirective, double timeout, double liveness = livenessWait);

}  // namespace UnixSocketClient

}  // namespace vantrel
