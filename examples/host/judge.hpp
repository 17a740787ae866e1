#pragma once
// A host's plugin: a shared library that carries the policy engine inside it
// (it links Vantrel::Policy's archives) and shows its callers none of
// Vantrel's types.
#include <string>

#if defined(__GNUC__)
#define VANTREL_HOST_JUDGE_EXPORT __attribute__((visibility("default")))
#else
#define VANTREL_HOST_JUDGE_EXPORT
#endif

namespace host {

// The verdict of the policy file `policyFile` on the shell command `command`:
// "allow", "deny" or "ask"; "error: …" when the file cannot be used.
VANTREL_HOST_JUDGE_EXPORT std::string judge(const std::string& policyFile, const std::string& command);

}  // namespace host
