#include "VantrelCore/Agents/RiskAssessor.hpp"

#include <optional>
#include <vector>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Regex.hpp"

namespace vantrel::RiskAssessor {

namespace {

struct Row {
  Regex pattern;
  std::string reason;
  // When present, the subject is first rewritten by this pattern (each match
  // replaced by its first group) and `pattern` searched in the result.
  std::optional<Regex> rewrite;
};

// The floor, in order; the first row that matches names the risk.
//
// Every row must stay linear on long subjects: a request can carry a
// megabyte heredoc. ICU's backtracking search tries a pattern at every start
// position, so a row of the form "A[^sep]*B" costs a whole segment for every
// A in it, which is quadratic when one long segment holds many A's and no B;
// and a repeated group keeps one backtracking entry per repetition, which
// runs out of memory on long runs. The rows below are written with loops of
// single character classes only, and so that a search starts only where a
// segment starts and tries only the segment's first A (atomically): the
// first A reaches every B that a later A in the same segment could.
// Each row matches exactly the subjects its plain form matches:
//   3  git\s+push\s+[^|;&]*--force(?!-with-lease)
//   4  git\s+push\s+(\S+\s+)*-f\b   (any "-f" after whitespace, once a push was named)
//   9  (curl|wget)[^|;]*\|\s*(sudo\s+)?\w*sh\b
//   10 chmod\s+(-\w+\s+)*777        (see below)
//   12 (deploy[^;|&]*prod|prod[^;|&]*deploy)
//   13 \.vantrel/(projects/[^\s'"]*/)?policy\.ya?ml
// Row 10's options ("-R -v") form a chain of whole words "-\w+" between
// white space. Erasing every such word first (keeping a "chmod" it ends
// in, which may start a chain of its own) leaves "chmod", white space and
// "777" exactly where the plain form would have matched.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = [] {
    const RegexOptions options{.caseInsensitive = true};
    std::vector<Row> out;
    auto add = [&](std::string_view pattern, std::string_view reason,
                   std::optional<std::string_view> rewrite = std::nullopt) {
      out.push_back(Row{Regex(pattern, options), Localized::text(reason),
                        rewrite ? std::optional<Regex>(Regex(*rewrite, options)) : std::nullopt});
    };
    add(R"(\brm\s+-[a-z]*r)", "recursive delete");
    add(R"(\bsudo\b)", "elevated privileges");
    add(R"((?:^|[|;&])(?>[^|;&]*?git\s+push\s)[^|;&]*?--force(?!-with-lease))", "force push");
    add(R"(^(?>[\s\S]*?git\s+push\s)(?:[\s\S]*\s)?-f\b)", "force push");
    add(R"(git\s+reset\s+--hard)", "hard reset");
    add(R"(git\s+clean\s+-\w*f)", "deletes untracked files");
    add(R"(\bdd\s+if=)", "raw disk write");
    add(R"(\bmkfs)", "filesystem format");
    add(R"((?:^|[|;])(?>[^|;]*?(?:curl|wget))[^|;]*\|\s*(?:sudo\s+)?\w*sh\b)", "pipes web content to a shell");
    add(R"(chmod\s+777)", "world-writable permissions", R"((?<=\s)-(?:\w*(chmod)|\w+)(?=\s))");
    add(R"(drop\s+(table|database))", "destructive SQL");
    add(R"((?:^|[;|&])(?:(?>[^;|&]*?deploy)[^;|&]*?prod|(?>[^;|&]*?prod)[^;|&]*?deploy))", "production deploy");
    add(R"(\.vantrel/policy\.ya?ml|(?:^|[\s'"])(?>[^\s'"]*?\.vantrel/projects/)[^\s'"]*?/policy\.ya?ml)",
        "changes Vantrel's approval rules");
    return out;
  }();
  return table;
}

bool matches(const Row& row, std::string_view subject) {
  if (!row.rewrite) return row.pattern.matches(subject);
  return row.pattern.matches(row.rewrite->replacingAll(subject, "$1"));
}

}  // namespace

std::string Risk::cardLine() const {
  return Localized::format("Risky: %@. Vantrel asks about this every time.", {reason});
}

std::optional<Risk> assessSubject(std::string_view subject) {
  for (const Row& row : rows()) {
    bool found = false;
    try {
      found = matches(row, subject);
    } catch (const RegexError&) {
      // A subject the floor cannot search (out of time or memory) is not
      // known to be safe: it is asked about, like a match.
      found = true;
    }
    if (found) return Risk{row.reason};
  }
  return std::nullopt;
}

std::optional<Risk> assess(const std::optional<std::string>& target, const std::optional<std::string>& command) {
  if (target) return assessSubject(*target);
  if (command) return assessSubject(*command);
  return std::nullopt;
}

}  // namespace vantrel::RiskAssessor
