// Any command or path of a request to one of the tools: the rules offered for
// always allowing it are never none, the first alone is exact, every one reads
// back as a rule, and the exact rule matches the request it was made from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Policy/PolicyRule.hpp"
#include "VantrelCore/Policy/RuleGeneralizer.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

constexpr std::string_view kTools[] = {"Bash", "Edit", "Write", "MultiEdit", "Read",
                                       "NotebookEdit", "WebFetch", "Grep", "mcp__github__create_issue"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  PermissionRequest request;
  request.id = "fuzz";
  request.toolName = std::string(kTools[data[0] % std::size(kTools)]);
  request.summary = "Fuzzed request";
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The second bit of the first byte: a shell command (its own target) or a path.
  if (request.toolName == "Bash" || (data[0] & 0x80) != 0) {
    request.command = text;
    if (request.toolName == "Bash") request.target = text;
  } else {
    request.target = text;
  }

  const std::vector<RuleCandidate> offered = RuleGeneralizer::candidates(request);
  check(!offered.empty());
  // A blank subject is offered as the tool alone.
  const std::optional<std::string> subject = PolicyRule::subject(request);
  const bool blank = subject && subject->empty();
  check(offered.front().isExact &&
        offered.front().text == (blank ? request.toolName : PolicyRule::exactRuleText(request)));
  for (std::size_t i = 1; i < offered.size(); ++i) check(!offered[i].isExact);
  for (const RuleCandidate& candidate : offered) {
    if (!PolicyRule::tryParse(candidate.text)) std::abort();
  }
  check(PolicyRule::parse(offered.front().text).matches(request));
  (void)RuleGeneralizer::recommended(request);
  return 0;
}
