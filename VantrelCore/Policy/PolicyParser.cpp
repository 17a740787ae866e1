/*
 * Turns policy text into a Policy and words the errors. parse() goes line by line: readLine()
 * strips the comment, outer spaces and quotes and names the kind of line, and parse() acts on that
 * kind while remembering which list is open for the items that follow. The first fault throws a
 * ParseError holding a typed failure with its line number, so a caller gets a whole policy or
 * none. describe() turns such a failure into localized text. Policy::merging() later joins two
 * parsed policies.
 */
#include "VantrelCore/Policy/PolicyParser.hpp"

#include <limits>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Overloaded.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Policy/PolicyText.hpp"

namespace vantrel {

// Settings are replaced when the project has them, judged by presence and not by value: 60 here
// and 0 in the project gives 0. Rules are appended after this policy's own, duplicates included,
// so the order of trying them is kept.
Policy Policy::merging(const Policy& project) const {
  Policy merged = *this;
  if (project.version) merged.version = project.version;
  if (project.askTimeout) merged.askTimeout = project.askTimeout;
  merged.allow.insert(merged.allow.end(), project.allow.begin(), project.allow.end());
  merged.deny.insert(merged.deny.end(), project.deny.begin(), project.deny.end());
  return merged;
}

namespace PolicyParser {

namespace {

// The whole text must be one number with an optional sign. Empty text, a sign alone, inner spaces
// and overflow all give nullopt.
std::optional<std::int64_t> parseInteger(std::string_view text) {
  bool negative = false;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  // Accumulate as a negative number so that the lowest value fits too.
  std::int64_t value = 0;
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Checks before multiplying, as signed overflow is undefined. Division rounds toward zero,
    // which gives the exact bound: with value at -922337203685477580, digit 8 passes and reaches
    // the lowest number, while digit 9 has the bound -922337203685477579 and is refused.
    if (value < (lowest + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    // The lowest value has no positive counterpart, so 9223372036854775808 is refused without a
    // minus sign and accepted with one.
    if (value == lowest) return std::nullopt;
    value = -value;
  }
  return value;
}

std::string ruleMessage(const std::string& rule, std::int64_t line, const PolicyRule::ParseFailure& reason) {
  return std::visit(
      Overloaded{
          [&](const PolicyRule::Empty&) {
            return Localized::format("line %lld: this rule is empty.", {static_cast<long long>(line)});
          },
          [&](const PolicyRule::MissingClosingParen&) {
            return Localized::format("line %lld: \u201C%@\u201D is missing a closing bracket.",
                                     {static_cast<long long>(line), rule});
          },
          [&](const PolicyRule::EmptyPattern&) {
            return Localized::format(
                "line %lld: \u201C%@\u201D has empty brackets. Write the tool on its own, like Bash, or put "
                "what to match inside them.",
                {static_cast<long long>(line), rule});
          },
          [&](const PolicyRule::MalformedTool&) {
            return Localized::format(
                "line %lld: \u201C%@\u201D doesn't start with a tool name. A rule looks like Read, or Bash(git "
                "status).",
                {static_cast<long long>(line), rule});
          },
      },
      reason);
}

}  // namespace

std::string describe(const ParseFailure& failure) {
  // There is one handler for each alternative and no catch-all, so a new kind of failure won't
  // compile until it has a message here.
  return std::visit(
      Overloaded{
          [](const TabIndentation& e) {
            return Localized::format("line %lld: tabs aren't allowed here. Indent with spaces instead.",
                                     {static_cast<long long>(e.line)});
          },
          [](const ExpectedKey& e) {
            return Localized::format(
                "line %lld: a setting name followed by a colon should be here, like \u201Callow:\u201D.",
                {static_cast<long long>(e.line)});
          },
          [](const UnknownKey& e) {
            return Localized::format(
                "line %lld: \u201C%@\u201D isn't a setting Vantrel knows. The ones it knows are version, "
                "ask_timeout, allow and deny.",
                {static_cast<long long>(e.line), e.key});
          },
          [](const MissingValue& e) {
            return Localized::format("line %lld: \u201C%@\u201D needs a value after the colon.",
                                     {static_cast<long long>(e.line), e.key});
          },
          [](const InvalidValue& e) {
            return Localized::format("line %lld: Vantrel can't read the value of \u201C%@\u201D.",
                                     {static_cast<long long>(e.line), e.key});
          },
          [](const InlineListValue& e) {
            return Localized::format(
                "line %lld: put each \u201C%@\u201D rule on its own line below it, starting with a dash.",
                {static_cast<long long>(e.line), e.key});
          },
          [](const ListItemOutsideList& e) {
            return Localized::format("line %lld: a line starting with a dash belongs under allow: or deny:.",
                                     {static_cast<long long>(e.line)});
          },
          [](const BadRule& e) { return ruleMessage(e.ruleText, e.line, e.reason); },
      },
      failure);
}

// The message is built from the member because f has been moved from by then. This relies on
// failure being declared before message_, since members are initialized in declaration order.
ParseError::ParseError(ParseFailure f) : failure(std::move(f)), message_(describe(failure)) {}

std::string ParseError::description() const { return describe(failure); }

// The generic handler needs every alternative to have a line member of the same type.
std::int64_t ParseError::line() const {
  return std::visit([](const auto& e) { return e.line; }, failure);
}

// A "#" starts a comment only outside quotes and after whitespace or at the line start. In: -
// "Bash(echo #1)" # note, the first is kept and the second cuts the line, while a#b stays whole. A
// quote left open keeps the rest of the line.
std::string_view stripComment(std::string_view line) {
  char quote = 0;
  bool afterWhitespace = true;  // the start of the line counts as such
  for (std::size_t i = 0; i < line.size();) {
    std::size_t length = 0;
    const char32_t c = PolicyText::scalarAt(line, i, length);
    if (quote != 0) {
      if (c == static_cast<unsigned char>(quote)) quote = 0;
    } else if (c == U'"' || c == U'\'') {
      quote = static_cast<char>(c);
    } else if (c == U'#' && afterWhitespace) {
      return line.substr(0, i);
    }
    afterWhitespace = Text::isWhitespace(c);
    // Moves by the length of the whole character, so a multibyte one is examined once and not byte
    // by byte.
    i += length;
  }
  return line;
}

// Removes one outer pair, and only when both ends are the same mark. The size check keeps a lone
// quote from being taken as both ends.
std::string_view unquote(std::string_view text) {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

LineReading readLine(std::string_view line) {
  const std::string_view stripped = stripComment(line);
  const std::string_view trimmed = PolicyText::trimSpaces(stripped);
  LineReading reading;
  if (trimmed.empty()) return reading;
  // The dash needs a space after it, so an indented "-Read" is indentedOther and not an item.
  const bool isItemText = trimmed.size() >= 2 && trimmed[0] == '-' && trimmed[1] == ' ';
  // Reading the first character is fine here, since a line with nothing left after trimming has
  // already returned. One leading space is enough to count as indented; the depth isn't compared.
  if (stripped.front() == ' ') {
    if (!isItemText) {
      reading.kind = LineReading::Kind::indentedOther;
      return reading;
    }
    reading.kind = LineReading::Kind::item;
    reading.value = unquote(PolicyText::trimSpaces(trimmed.substr(2)));
    return reading;
  }
  if (isItemText) {
    reading.kind = LineReading::Kind::topLevelItem;
    return reading;
  }
  // Splits at the first colon, so later ones stay in the value. "ask_timeout: 30" gives the key
  // "ask_timeout" and the value "30".
  const std::size_t colon = trimmed.find(':');
  if (colon == std::string_view::npos) {
    reading.kind = LineReading::Kind::noColon;
    return reading;
  }
  reading.kind = LineReading::Kind::entry;
  reading.key = PolicyText::trimSpaces(trimmed.substr(0, colon));
  reading.value = unquote(PolicyText::trimSpaces(trimmed.substr(colon + 1)));
  return reading;
}

Policy parse(std::string_view text) {
  enum class OpenList { none, allow, deny };
  Policy policy;
  OpenList open = OpenList::none;
  std::int64_t number = 0;
  for (const PolicyText::Line& line : PolicyText::splitLines(text, /*crlfTogether=*/false)) {
    ++number;
    // Tested on the raw line, so a tab inside a comment is refused too.
    if (line.text.find('\t') != std::string_view::npos) throw ParseError(TabIndentation{number});
    const LineReading reading = readLine(line.text);
    switch (reading.kind) {
      case LineReading::Kind::blank:
        continue;
      case LineReading::Kind::indentedOther:
      case LineReading::Kind::topLevelItem:
        throw ParseError(ListItemOutsideList{number});
      case LineReading::Kind::noColon:
        throw ParseError(ExpectedKey{number});
      case LineReading::Kind::item: {
        if (open == OpenList::none) throw ParseError(ListItemOutsideList{number});
        PolicyRule rule;
        try {
          rule = PolicyRule::parse(reading.value);
        } catch (const PolicyRule::ParseError& error) {
          // The rule text is copied into the error, which has to outlast the text being parsed.
          throw ParseError(BadRule{std::string(reading.value), number, error.failure});
        }
        (open == OpenList::allow ? policy.allow : policy.deny).push_back(std::move(rule));
        // The list stays open, so the next item joins it; blank and comment lines don't close it
        // either.
        continue;
      }
      case LineReading::Kind::entry:
        break;
    }
    const std::string key(reading.key);
    const std::string_view value = reading.value;
    if (key == "version" || key == "ask_timeout") {
      if (value.empty()) throw ParseError(MissingValue{key, number});
      const std::optional<std::int64_t> integer = parseInteger(value);
      // Zero is accepted for both keys, and a negative number only for version.
      if (!integer || (key == "ask_timeout" && *integer < 0)) throw ParseError(InvalidValue{key, number});
      if (key == "version") {
        policy.version = *integer;
      } else {
        policy.askTimeout = static_cast<double>(*integer);
      }
      // A number setting closes the list: an item right after "version: 1" is an error until allow
      // or deny opens one again.
      open = OpenList::none;
    } else if (key == "allow" || key == "deny") {
      if (!value.empty()) throw ParseError(InlineListValue{key, number});
      // Opening a list doesn't clear it, so a second "allow:" adds to the rules of the first.
      open = key == "allow" ? OpenList::allow : OpenList::deny;
    } else {
      throw ParseError(UnknownKey{key, number});
    }
  }
  return policy;
}

}  // namespace PolicyParser
}  // namespace vantrel
