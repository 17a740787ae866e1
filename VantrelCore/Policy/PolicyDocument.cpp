#include "VantrelCore/Policy/PolicyDocument.hpp"

#include <vector>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Policy/PolicyParser.hpp"
#include "VantrelCore/Policy/PolicyRule.hpp"
#include "VantrelCore/Policy/PolicyText.hpp"

namespace vantrel {

namespace PolicyRuleKinds {

std::string_view rawValue(PolicyRuleKind kind) { return kind == PolicyRuleKind::allow ? "allow" : "deny"; }

std::optional<PolicyRuleKind> fromRawValue(std::string_view raw) {
  if (raw == "allow") return PolicyRuleKind::allow;
  if (raw == "deny") return PolicyRuleKind::deny;
  return std::nullopt;
}

std::string label(PolicyRuleKind kind) {
  return Localized::text(kind == PolicyRuleKind::allow ? "Allow" : "Deny");
}

}  // namespace PolicyRuleKinds

namespace {

using Lines = std::vector<PolicyText::Line>;

// The document's view of the text: the reader's lines, a CR LF pair kept
// together so that the file's own line endings survive an edit.
Lines linesOf(std::string_view text) { return PolicyText::splitLines(text, /*crlfTogether=*/true); }

bool isHeader(const PolicyText::Line& line, std::string_view key) {
  const PolicyParser::LineReading reading = PolicyParser::readLine(line.text);
  return reading.kind == PolicyParser::LineReading::Kind::entry && reading.key == key && reading.value.empty();
}

// A list's body ends at the next line with top-level text.
bool endsBody(const PolicyText::Line& line) {
  using Kind = PolicyParser::LineReading::Kind;
  const Kind kind = PolicyParser::readLine(line.text).kind;
  return kind == Kind::entry || kind == Kind::topLevelItem || kind == Kind::noColon;
}

// The items of every block of the kind, in file order: line index and rule text.
struct Item {
  std::size_t index;
  std::string_view ruleText;
};

std::vector<std::size_t> headersOf(const Lines& lines, PolicyRuleKind kind) {
  const std::string_view key = PolicyRuleKinds::rawValue(kind);
  std::vector<std::size_t> headers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (isHeader(lines[i], key)) headers.push_back(i);
  }
  return headers;
}

std::optional<std::size_t> findItem(const Lines& lines, PolicyRuleKind kind, const std::string& canonical) {
  for (const std::size_t header : headersOf(lines, kind)) {
    for (std::size_t i = header + 1; i < lines.size() && !endsBody(lines[i]); ++i) {
      const PolicyParser::LineReading reading = PolicyParser::readLine(lines[i].text);
      if (reading.kind != PolicyParser::LineReading::Kind::item) continue;
      const std::optional<PolicyRule> rule = PolicyRule::tryParse(reading.value);
      if (rule && rule->canonicalText() == canonical) return i;
    }
  }
  return std::nullopt;
}

// Whether `line` reads back, as the reader would see it, as the rule `canonical`.
bool readsBackAs(std::string_view line, const std::string& canonical) {
  if (line.find('\t') != std::string_view::npos) return false;
  if (PolicyText::splitLines(line, false).size() != 1) return false;
  const PolicyParser::LineReading reading = PolicyParser::readLine(line);
  if (reading.kind != PolicyParser::LineReading::Kind::item) return false;
  const std::optional<PolicyRule> rule = PolicyRule::tryParse(reading.value);
  return rule && rule->canonicalText() == canonical;
}

// The item line for a rule: plain when it reads back, else quoted.
std::string itemLine(const std::string& canonical) {
  for (const std::string& form : {canonical, "\"" + canonical + "\"", "'" + canonical + "'"}) {
    std::string line = "  - " + form;
    if (readsBackAs(line, canonical)) return line;
  }
  throw PolicyDocument::UnwritableRule("the rule \u201C" + canonical +
                                       "\u201D can't be written to a policy file so that it reads back the same");
}

std::string_view newlineOf(const Lines& lines) {
  for (const auto& line : lines) {
    if (!line.terminator.empty()) return line.terminator;
  }
  return "\n";
}

std::string join(const Lines& lines) {
  std::string out;
  for (const auto& line : lines) out.append(line.text).append(line.terminator);
  return out;
}

}  // namespace

bool PolicyDocument::contains(std::string_view rule, PolicyRuleKind kind) const {
  const std::optional<PolicyRule> parsed = PolicyRule::tryParse(rule);
  if (!parsed) return false;
  return findItem(linesOf(text), kind, parsed->canonicalText()).has_value();
}

bool PolicyDocument::insert(std::string_view rule, PolicyRuleKind kind) {
  const std::optional<PolicyRule> parsed = PolicyRule::tryParse(rule);
  if (!parsed) return false;
  const std::string canonical = parsed->canonicalText();
  Lines lines = linesOf(text);
  if (findItem(lines, kind, canonical)) return false;
  const std::string item = itemLine(canonical);
  const std::string_view newline = newlineOf(lines);

  std::string updated;
  const std::vector<std::size_t> headers = headersOf(lines, kind);
  if (!headers.empty()) {
    const std::size_t header = headers.front();
    // The new line takes the header's line ending; a header on the last line
    // gets one.
    const std::string_view after = lines[header].terminator;
    lines[header].terminator = after.empty() ? newline : after;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(header) + 1, PolicyText::Line{item, after});
    updated = join(lines);
  } else {
    updated = text;
    if (!lines.back().text.empty()) updated.append(newline);
    updated.append(newline).append(PolicyRuleKinds::rawValue(kind)).append(":").append(newline);
    updated.append(item).append(newline);
  }

  // Read the result back as the reader will: a file that read before must
  // still read, and list the new rule.
  try {
    PolicyParser::parse(text);
  } catch (const PolicyParser::ParseError&) {
    text = std::move(updated);  // nothing more can be checked of a file that already fails
    return true;
  }
  bool listed = false;
  try {
    const Policy policy = PolicyParser::parse(updated);
    for (const PolicyRule& r : kind == PolicyRuleKind::allow ? policy.allow : policy.deny) {
      if (r.canonicalText() == canonical) listed = true;
    }
  } catch (const PolicyParser::ParseError&) {
    listed = false;
  }
  if (!listed) {
    throw UnwritableRule("the rule \u201C" + canonical + "\u201D would not read back from the policy file");
  }
  text = std::move(updated);
  return true;
}

bool PolicyDocument::remove(std::string_view rule, PolicyRuleKind kind) {
  const std::optional<PolicyRule> parsed = PolicyRule::tryParse(rule);
  if (!parsed) return false;
  Lines lines = linesOf(text);
  const std::optional<std::size_t> found = findItem(lines, kind, parsed->canonicalText());
  if (!found) return false;
  const std::size_t index = *found;
  // Taking out the last line also takes the line break before it.
  if (lines[index].terminator.empty() && index > 0) lines[index - 1].terminator = {};
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
  text = join(lines);
  return true;
}

}  // namespace vantrel
