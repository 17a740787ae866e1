// The plugin's one function, over Vantrel::Policy.
#include "judge.hpp"

#include <exception>
#include <variant>

#include "VantrelCore/Policy/PolicyEngine.hpp"

namespace host {

// Builds a new engine from the file on every call, so nothing is kept between calls. Exceptions
// derived from std::exception come back as text instead of crossing the library's boundary.
std::string judge(const std::string& policyFile, const std::string& command) {
  try {
    vantrel::PermissionRequest request{.id = "plugin", .toolName = "Bash", .summary = command, .command = command,
                                       .target = command};
    const vantrel::PolicyEngine engine{vantrel::PolicyStore(policyFile)};
    const vantrel::PolicyVerdict verdict = engine.plan(request, std::nullopt).verdict;
    if (std::holds_alternative<vantrel::PolicyVerdict::Allow>(verdict.value)) return "allow";
    if (std::holds_alternative<vantrel::PolicyVerdict::Deny>(verdict.value)) return "deny";
    // Neither allow nor deny leaves ask, as for "make" in plugin.cpp's policy.
    return "ask";
  } catch (const std::exception& failure) {
    return std::string("error: ") + failure.what();
  }
}

}  // namespace host
