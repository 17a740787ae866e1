/*
 * Judges copied text by a chain of cheap textual tests, where the first that matches decides. The
 * text is made well-formed and trimmed once, and the link test then runs before the code test. The
 * code test goes from the opening characters to the first word, then to flags, and last to the
 * share of code marks. Text that passes none of them is prose.
 */
#include "VantrelCore/Clipboard/ClipboardTextKind.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::ClipboardTextKinds {

namespace {

// Kept in lower case, since isLink compares them with lowered text.
constexpr std::array<std::string_view, 5> kLinkSchemes = {"https://", "http://", "ftp://", "mailto:", "file://"};

constexpr std::array<std::string_view, 4> kCodeOpenings = {"$ ", "/", "~/", "./"};

// In their stored order.
constexpr std::array<std::string_view, 36> kCommandHeads = {
    "git",  "npm",  "npx",  "yarn", "pnpm", "brew", "swift",  "cargo", "docker", "kubectl", "curl", "wget",
    "ssh",  "scp",  "sudo", "rm",   "cp",   "mv",   "ls",     "cd",    "cat",    "grep",    "sed",  "awk",
    "python", "python3", "pip", "node", "go", "ruby", "gem", "bundle", "rails", "xcodebuild", "pod", "gh"};

constexpr std::array<std::string_view, 5> kCodeMarks = {"{", "}", ";", "|", "="};

// The flag rule only reads short texts: a long sentence with a dash-word in it
// is still prose.
constexpr std::size_t kFlagRuleLongest = 199;

bool isLink(std::string_view t) {
  if (t.find(' ') != std::string_view::npos || t.find('\n') != std::string_view::npos) return false;
  const std::string lower = Text::lowercased(t);
  return std::any_of(kLinkSchemes.begin(), kLinkSchemes.end(),
                     [&](std::string_view scheme) { return Text::startsWith(lower, scheme); });
}

// Pieces between spaces and line feeds, empty ones dropped.
std::vector<std::string_view> wordsOf(std::string_view t) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  // Runs one step past the last byte so that a word ending the text is added too. The words are
  // views into `t`, which must outlive them.
  for (std::size_t i = 0; i <= t.size(); ++i) {
    if (i == t.size() || t[i] == ' ' || t[i] == '\n') {
      if (i > start) words.push_back(t.substr(start, i - start));
      start = i + 1;
    }
  }
  return words;
}

// "-v", "--force", "-Xlint"; not "-", "--", "-1" or "--9".
bool isFlag(std::string_view word) {
  if (!Text::startsWith(word, "-")) return false;
  const std::size_t rest = word.find_first_not_of('-');
  if (rest == std::string_view::npos) return false;
  return Text::isLetter(word.substr(rest));
}

bool isCode(std::string_view t) {
  if (std::any_of(kCodeOpenings.begin(), kCodeOpenings.end(),
                  [&](std::string_view opening) { return Text::startsWith(t, opening); })) {
    return true;
  }
  const std::vector<std::string_view> words = wordsOf(t);
  const std::string head = Text::lowercased(words.empty() ? t : words.front());
  // The whole first word has to match: "Git status" is code by this rule, "github status" is not.
  if (std::find(kCommandHeads.begin(), kCommandHeads.end(), head) != kCommandHeads.end()) return true;

  const std::vector<std::string> characters = Text::characters(t);
  // The limit counts characters, not bytes, so accented text is not cut off sooner.
  if (characters.size() <= kFlagRuleLongest && std::any_of(words.begin(), words.end(), isFlag)) return true;

  const auto marks = static_cast<std::size_t>(std::count_if(characters.begin(), characters.end(), [](const std::string& c) {
    return std::find(kCodeMarks.begin(), kCodeMarks.end(), c) != kCodeMarks.end();
  }));
  // Three marks are enough for up to 120 characters (3 * 40 = 120); 121 characters need a fourth.
  // Multiplying avoids the rounding of an integer division.
  return marks >= 3 && marks * 40 >= characters.size();
}

}  // namespace

ClipboardTextKind of(std::string_view text) {
  std::string storage;
  const std::string t = Text::trimWhitespaceAndNewlines(Text::wellFormed(text, storage));
  if (t.empty()) return ClipboardTextKind::prose;
  if (isLink(t)) return ClipboardTextKind::link;
  if (isCode(t)) return ClipboardTextKind::code;
  return ClipboardTextKind::prose;
}

}  // namespace vantrel::ClipboardTextKinds
