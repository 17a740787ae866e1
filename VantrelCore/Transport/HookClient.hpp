#pragma once
// The hook program's side of the bridge socket: connect, write the envelopes
// as lines and, for a hook that blocks, wait up to a deadline for the
// directive. Each call uses its own socket and closes it before returning.
//
// A hook must never hang its agent on a bridge that is not there or has
// stopped: connecting, writing and the bridge's first sign of life (its
// `hello`, sent as soon as it has read a waiting payload, or the answer
// itself) must all come within the liveness wait, and so must every later
// sign of life: a bridge that holds the hook's request says `hello` again
// every second, so a host app that freezes while the person decides costs
// the hook at most the liveness wait, however long the person may take.
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Transport/BridgeEnvelope.hpp"
#include "VantrelCore/Transport/HookDirective.hpp"
#include "VantrelCore/Transport/SocketError.hpp"

namespace vantrel {

namespace UnixSocketClient {

// Seconds: the longest a stopped or hung host app can hold up a hook, from
// the call or from the bridge's last sign of life.
inline constexpr double livenessWait = 3;

// Sends `envelopes` in order to the socket at `path`. Returns the directive
// that answers them, or nothing when not waiting, when a write fails, when the
// answer is `ack`, when the server hangs up or sends something unreadable,
// when `timeout` seconds pass first (measured from the end of the writes),
// when the bridge shows no life for `liveness` seconds (from the call, then
// from each line it sends), or when `agentEnd` (a descriptor whose other end
// the agent holds, such as the hook's standard output; -1 for none) reports a
// hang-up or an error while the directive is awaited: the agent is gone, so
// the hook hangs up and the bridge hands its gate back instead of taking an
// answer nobody will act on.
//
// A hook payload whose line would pass BridgeCodec::maxLineBytes is sent cut
// to fit (cutToFit); any other envelope that long is not sent.
//
// Throws SocketError: `create`, `pathTooLong` (over 103 bytes, before any
// connection is tried), `connect` (nothing listens, refused, a full backlog
// for `liveness` seconds (EAGAIN), or the socket belongs to a process of
// another user: EPERM). Throws what the encoder throws for an envelope that
// cannot be written.
std::optional<HookDirective> send(const std::string& path, const std::vector<BridgeEnvelope>& envelopes,
                                  bool awaitDirective, double timeout, double liveness = livenessWait,
                                  int agentEnd = -1);

// The hook's input, read from `fd` to its end (or to a read that fails).
//
// An input longer than BridgeCodec::maxLineBytes can only go cut to fit, at a
// cost in time and memory that grows with its size. So once the input passes
// that length, the bridge at `path` is reached first: connected to and its
// peer checked as `send` does, then hung up on without a word. When it is not
// there (nothing listens, the socket is another user's, or its backlog stays
// full for `liveness` seconds), the rest is read and dropped, so that the
// agent's write still succeeds, and nothing is returned: there is nobody to
// send it to. A shorter input is returned without touching the socket. An
// empty `path` names no bridge.
std::optional<std::string> readInput(int fd, const std::string& path, double liveness = livenessWait);

// The payload, marked `cut`, with the agent's longest texts (a file's new
// content, a long command, a tool's output) shortened to their first bytes
// and "…", longest first, until its line fits BridgeCodec::maxLineBytes; what
// identifies the hook (session, event, tool, call) stays. A payload that is
// not JSON, or does not fit even so, keeps only those identifying fields.
// Time grows linearly with the payload; a text too long for any line is read
// a piece at a time, so beside the payload it costs little memory.
HookPayload cutToFit(const HookPayload& payload);

}  // namespace UnixSocketClient

}  // namespace vantrel
