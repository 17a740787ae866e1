/*
 * Builds the spoken or shown announcement for a waiting request from up to three parts: what is
 * asked, why it is risky, and which key answers it. The first part is present for questions and
 * permissions alike, while the other two are added only when the caller supplies them. Text taken
 * from the request is first reduced to one short line.
 */
#include "VantrelCore/Agents/GateAnnouncement.hpp"

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::GateAnnouncement {

namespace {

// Counts the quoted text alone; the "…" added after a cut comes on top.
constexpr std::size_t quoteLimit = 100;  // characters

// One line of at most 100 characters, cut at a space and marked with "…".
std::string clamp(std::string_view text) {
  // Whitespace is collapsed before counting, so line breaks and runs of spaces do not use up the
  // limit.
  const std::string line = Text::collapsedWhitespace(text);
  if (Text::characterCount(line) <= quoteLimit) return line;
  std::string head = Text::characterPrefix(line, quoteLimit);
  // Drops the last, possibly broken word. A text with no space in its first 100 characters is cut
  // right at the limit instead.
  if (const std::size_t space = head.rfind(' '); space != std::string::npos) head.resize(space);
  return Text::trimSpacesAndTabs(head) + "\u2026";
}

}  // namespace

std::string text(std::string_view agent, const PermissionRequest& request,
                 const std::optional<RiskAssessor::Risk>& risk, const std::optional<std::string>& hotkey) {
  std::string clause;
  if (request.question) {
    const std::string quoted = clamp(request.question->question);
    const std::size_t count = request.questions().size();
    if (count < 2) {
      clause = Localized::format("%@ asks: %@", {std::string(agent), quoted});
    } else {
      clause = Localized::format("%@ asks %lld questions, starting with: %@",
                                 {std::string(agent), static_cast<long long>(count), quoted});
    }
  } else {
    clause = Localized::format("%@ needs permission: %@", {std::string(agent), clamp(request.summary)});
  }
  std::string out = Text::trimWhitespaceAndNewlines(clause);
  // Ends the clause so that the next sentence can follow. A question ending in "?" keeps its own
  // mark, while "Run shell command" gets a period.
  if (!out.empty()) {
    const std::string last = Text::characterSuffix(out, 1);
    if (last != "." && last != "?" && last != "!") out += ".";
  }
  if (risk) {
    out += ' ';
    out += Localized::format("Risky \u2014 %@.", {risk->reason});
  }
  if (hotkey) {
    out += ' ';
    out += Localized::format("Press %@ to answer.", {*hotkey});
  }
  return out;
}

}  // namespace vantrel::GateAnnouncement
