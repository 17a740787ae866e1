#pragma once
// The hook program's side of the bridge socket: connect, write the envelopes
// as lines and, for a hook that blocks, wait up to a deadline for the
// directive. Each call uses its own socket and closes it before returning.
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Transport/BridgeEnvelope.hpp"
#include "VantrelCore/Transport/HookDirective.hpp"
#include "VantrelCore/Transport/UnixSocketServer.hpp"

namespace vantrel {

namespace UnixSocketClient {

// Sends `envelopes` in order to the socket at `path`. Returns the directive
// that answers them, or nothing when not waiting, when a write fails, when the
// answer is `ack`, when the server hangs up or sends something unreadable, or
// when `timeout` seconds pass first (measured from the end of the writes).
//
// Throws SocketError: `create`, `pathTooLong` (over 103 bytes, before any
// connection is tried), `connect` (nothing listens, refused, or the socket
// belongs to a process of another user: EPERM). Throws what the encoder throws
// for an envelope that cannot be written.
std::optional<HookDirective> send(const std::string& path, const std::vector<BridgeEnvelope>& envelopes,
                                  bool awaitDirective, double timeout);

}  // namespace UnixSocketClient

}  // namespace vantrel
