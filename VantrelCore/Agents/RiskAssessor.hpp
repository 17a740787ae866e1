#pragma once
// The risk floor: a fixed list of command and path patterns that mark a
// permission request as risky. A risky request is always put before the
// person: no allow rule approves it and no always-allow answer is offered.
#include <optional>
#include <string>
#include <string_view>


namespace vantrel::RiskAssessor {

struct Risk {
  std::string reason{};  // "recursive delete", "force push", ... (localised)
  bool operator==(const Risk&) const = default;
  // "Risky: <reason>. Vantrel asks about this every time." (localised)
  std::string cardLine() const;
};

// The risk of a permission request from its texts: its target when present
// (even empty), else its command, searched case-insensitively for the floor's
// patterns in order; the first that matches gives the reason. Nothing when
// neither is present or nothing matches. Texts, not the request, so that the
// request's own rules can ask the floor. Thread-safe; never throws.
std::optional<Risk> assess(const std::optional<std::string>& target, const std::optional<std::string>& command);

// The same search on a subject text.
std::optional<Risk> assessSubject(std::string_view subject);

}  // namespace vantrel::RiskAssessor
