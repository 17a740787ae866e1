/*
 * Reads the subject of a permission request and builds rule texts from it by cutting that subject
 * down. The exact rule is pushed before anything can return early, so the list has a first entry
 * whatever follows. A Bash subject is then cut into word prefixes, while another tool's subject is
 * read as an absolute path that yields a folder rule and an extension rule. Push order matters,
 * because the recommendation is picked by position.
 */
#include "VantrelCore/Policy/RuleGeneralizer.hpp"

#include <string_view>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Policy/PolicyRule.hpp"
#include "VantrelCore/Agents/ToolPhrase.hpp"

namespace vantrel::RuleGeneralizer {

namespace {

RuleCandidate exactCandidate(const PermissionRequest& request, const std::optional<std::string>& subject) {
  if (subject && !subject->empty()) {
    return RuleCandidate{PolicyRule::exactRuleText(request),
                         Localized::text(request.toolName == "Bash" ? "Only this exact command" : "Only this file"),
                         true};
  }
  // A blank subject gives no "Tool()" rule (the parser refuses empty
  // brackets): the offer is the tool alone, as its summary says.
  return RuleCandidate{request.toolName, Localized::format("Any use of %@", {ToolPhrase::name(request.toolName)}),
                       true};
}

void appendCommandCandidates(const std::string& tool, const std::string& command, std::vector<RuleCandidate>& out) {
  // A command that chains, pipes, substitutes or redirects is only ever
  // offered exactly.
  if (PolicyRule::containsShellEscape(command)) return;
  const std::vector<std::string> words = Text::split(command, " ");
  if (words.size() < 2) return;
  std::vector<std::string> prefixes;
  // For "git commit -m x" the prefixes are "git" and "git commit": the loop stops once a prefix
  // would end in a word starting with "-". The bound leaves out the whole command, which the exact
  // rule already covers.
  for (std::size_t n = 1; n < words.size(); ++n) {
    if (Text::startsWith(words[n - 1], "-")) break;
    prefixes.push_back(Text::join(std::vector<std::string>(words.begin(), words.begin() + n), " "));
  }
  // Walks backwards so the longest prefix comes first: the narrowest of the wider rules lands in
  // second place, where `recommended` takes it.
  for (auto prefix = prefixes.rbegin(); prefix != prefixes.rend(); ++prefix) {
    out.push_back(RuleCandidate{tool + "(" + PolicyRule::escapedForGlob(*prefix) + " *)",
                                Localized::format("Any `%@` command", {*prefix}), false});
  }
}

void appendPathCandidates(const std::string& tool, std::string_view path, std::vector<RuleCandidate>& out) {
  if (!Text::startsWith(path, "/")) return;
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  const std::string_view last = path.substr(slash + 1);
  std::string_view folder = path.substr(0, slash);
  if (!folder.empty() && folder != "/") {
    const std::string_view folderName = folder.substr(folder.rfind('/') + 1);
    out.push_back(RuleCandidate{tool + "(" + PolicyRule::escapedForGlob(folder) + "/*)",
                                Localized::format("Any file in %@/", {std::string(folderName)}), false});
  }
  const std::size_t dot = last.rfind('.');
  // A name that ends in a dot has no extension to offer. The last dot decides, so "a.tar.gz"
  // counts as "gz".
  if (dot != std::string_view::npos && dot + 1 < last.size()) {
    const std::string extension(last.substr(dot + 1));
    out.push_back(RuleCandidate{tool + "(*." + PolicyRule::escapedForGlob(extension) + ")",
                                Localized::format("Any .%@ file, anywhere", {extension}), false});
  }
}

}  // namespace

std::vector<RuleCandidate> candidates(const PermissionRequest& request) {
  const std::optional<std::string> subject = PolicyRule::subject(request);
  std::vector<RuleCandidate> out;
  out.push_back(exactCandidate(request, subject));
  if (!subject || subject->empty()) return out;
  if (request.toolName == "Bash") {
    appendCommandCandidates(request.toolName, *subject, out);
  } else {
    appendPathCandidates(request.toolName, *subject, out);
  }
  return out;
}

RuleCandidate recommended(const PermissionRequest& request) {
  std::vector<RuleCandidate> list = candidates(request);
  // Index 0 is valid because `candidates` pushes the exact rule unconditionally.
  return list.size() >= 2 ? std::move(list[1]) : std::move(list[0]);
}

}  // namespace vantrel::RuleGeneralizer
