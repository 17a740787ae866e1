#pragma once
// Runs a command with pipes, in its own process group, and waits on it
// through a pidfd (a process id that is no longer the command's is never
// signalled). At the deadline the group gets SIGTERM, then SIGKILL after a
// short grace; reading its output never outlives the deadline (a grandchild
// holding the pipe cannot stall it).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

struct SubprocessRequest {
  std::string executable{};              // a path; not looked up in PATH
  std::vector<std::string> arguments{};  // argv[1...]
  std::optional<std::string> input{};    // written to standard input, then closed; else /dev/null
  double timeout = 5.0;                  // seconds
  bool keepStderr = false;               // standard error to the null device unless set
  std::size_t outputLimit = 16 * 1024 * 1024;  // bytes kept; the rest is read and dropped
};

struct SubprocessResult {
  std::optional<int> exitStatus;   // nothing when ended by a signal, or reaped by someone
                                   // else (a caller that ignores SIGCHLD): then unknown
  std::optional<int> signal;       // the ending signal
  bool timedOut = false;
  std::string output;              // standard output (and error when kept)
  bool succeeded() const { return !timedOut && exitStatus && *exitStatus == 0; }
};

namespace Subprocess {
// Throws std::system_error when the program cannot be started.
SubprocessResult run(const SubprocessRequest& request);
// The output when the command exits with status 0 in time, else nothing.
std::optional<std::string> outputOnSuccess(const SubprocessRequest& request);
}  // namespace Subprocess

}  // namespace vantrel
