/*
 * Replaces user and computer names in report text with marks and thins out the JSON around it. The
 * constructor turns the given names and home folder into patterns, which the const methods only
 * read. scrubContexts and scrubDictionary decide which entries stay, then hand each value to
 * scrubValue, which recurses through arrays and objects and passes strings to scrub. There each
 * pattern works on the result of the one before.
 */
#include "VantrelCore/CrashReports/CrashReportScrubber.hpp"

#include <algorithm>

#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// What may follow a home folder's user name: the characters that end a path
// segment in a report (a slash, white space, quotes, angle brackets, a colon).
constexpr std::string_view kSegment = "[^/\\s\"'<>:]+";
// A lookahead, so the character that ends the segment is checked but stays in the text: "/root/x"
// becomes "/<user>/x", and "/rooted" is untouched.
constexpr std::string_view kSegmentEnd = "(?=$|[/\\s\"'<>:])";

struct HomePattern {
  Regex pattern;
  std::string replacement;  // a replacement template
};

const std::vector<HomePattern>& homePatterns() {
  static const std::vector<HomePattern> patterns = [] {
    const RegexOptions caseless{.caseInsensitive = true};
    std::vector<HomePattern> out;
    // "/Users/Shared" is no one's home and stays, while "/Users/SharedBox" is still replaced
    // because the lookahead wants an end after "Shared".
    out.push_back({Regex("/Users/(?!Shared(?:/|$|[\\s\"']))" + std::string(kSegment), caseless),
                   Regex::escapedTemplate("/Users/<user>")});
    // "$1" puts back the matched prefix, so "/var/home/ann/x" becomes "/var/home/<user>/x".
    out.push_back({Regex("(/(?:var/)?home/)" + std::string(kSegment), caseless),
                   "$1" + Regex::escapedTemplate("<user>")});
    // "root" is a common word: only "/root" that does not end another
    // segment's name ("/opt/root" stays).
    out.push_back({Regex("(?<![\\p{L}\\p{N}_.\\-])/root" + std::string(kSegmentEnd), caseless),
                   Regex::escapedTemplate("/<user>")});
    return out;
  }();
  return patterns;
}

}  // namespace

// Entries here must be lower-case: scrubDictionary lower-cases a key before the lookup, so a
// capital in this set would never match.
const std::set<std::string>& CrashReportScrubber::droppedKeys() {
  static const std::set<std::string> keys = {"hostname",   "host_name", "computer_name", "device_name",    "user_name",
                                             "username",   "email",     "ip_address",    "device_app_hash"};
  return keys;
}

// Looked up exactly, case included, so a context spelled "Device" is left out whole.
const std::map<std::string, std::set<std::string>>& CrashReportScrubber::keptContextFields() {
  static const std::map<std::string, std::set<std::string>> fields = {
      {"app",
       {"app_identifier", "app_name", "app_version", "app_build", "build_type", "app_id", "in_foreground",
        "is_active", "app_memory"}},
      {"device",
       {"family", "model", "model_id", "arch", "simulator", "processor_count", "cpu_description", "memory_size",
        "free_memory", "usable_memory", "thermal_state"}},
      {"os", {"name", "version", "build", "kernel_version", "rooted"}},
  };
  return fields;
}

CrashReportScrubber::CrashReportScrubber(const std::vector<std::string>& computerNames,
                                         const std::vector<std::string>& userNames,
                                         const std::optional<std::string>& homeFolder) {
  struct Pair {
    std::string name;
    std::string mark;
    std::size_t characters;
  };
  std::vector<Pair> kept;
  std::set<std::string> seen;
  const auto add = [&](const std::vector<std::string>& names, std::string_view mark) {
    for (const auto& raw : names) {
      std::string name = Text::trimWhitespaceAndNewlines(raw);
      const std::size_t characters = Text::characterCount(name);
      if (characters < 3) continue;
      if (!seen.insert(Text::lowercased(name)).second) continue;
      kept.push_back({std::move(name), std::string(mark), characters});
    }
  };
  // Computer names go in first, so a name given in both lists gets the computer mark.
  add(computerNames, computerMark);
  add(userNames, userMark);
  // Replacing "Ann" before "Ann's Mac" would leave "<user>'s Mac", which the longer pattern no
  // longer finds.
  std::stable_sort(kept.begin(), kept.end(), [](const Pair& a, const Pair& b) { return a.characters > b.characters; });
  for (auto& pair : kept) {
    std::optional<Regex> pattern;
    try {
      // The name is escaped to match literally, and the lookarounds refuse a letter or number on
      // either side: "ann" is found in "ann-2" but not in "annex".
      pattern.emplace("(?<![\\p{L}\\p{N}])" + Regex::escapedPattern(pair.name) + "(?![\\p{L}\\p{N}])",
                      RegexOptions{.caseInsensitive = true});
    } catch (const RegexError&) {
      // Found as plain text instead.
    }
    names_.push_back({std::move(pattern), std::move(pair.name), std::move(pair.mark)});
  }
  if (homeFolder) {
    const std::string home = PathRules::standardized(*homeFolder);
    const std::string parent = PathRules::deletingLastComponent(home);
    const std::string last = PathRules::lastComponent(home);
    // A relative path or "/" names no user folder, so home_ stays empty and scrub skips that step.
    if (Text::startsWith(home, "/") && home != "/" && !last.empty()) {
      try {
        home_.emplace(Regex(Regex::escapedPattern(home) + std::string(kSegmentEnd), RegexOptions{.caseInsensitive = true}),
                      Regex::escapedTemplate(PathRules::appendingComponent(parent == "/" ? "" : parent, "<user>")));
      } catch (const RegexError&) {
      }
    }
  }
}

std::string CrashReportScrubber::scrub(std::string_view text) const {
  if (text.empty()) return {};
  try {
    std::string out(text);
    // Home folders must go before names. With the name "ann" first, "/Users/ann.smith" would
    // become "/Users/<user>.smith"; a segment cannot start with "<", so the home pattern would
    // then miss it and ".smith" would stay.
    for (const auto& home : homePatterns()) out = home.pattern.replacingAll(out, home.replacement);
    if (home_) out = home_->first.replacingAll(out, home_->second);
    for (const auto& name : names_) {
      out = name.pattern ? name.pattern->replacingAll(out, Regex::escapedTemplate(name.mark))
                         : replacingName(out, name.name, name.mark);
    }
    return out;
  } catch (const RegexError&) {
    // The partly replaced text is dropped too, since the remaining patterns have not run on it.
    return std::string(withheldMark);
  }
}

std::string CrashReportScrubber::replacingName(std::string_view text, std::string_view name, std::string_view mark) {
  const Text::FoldedText folded = Text::foldedForSearch(text);
  std::string out;
  std::size_t kept = 0;
  // Copies the text between matches and puts the mark in place of each match. For "hi Ann!" and
  // "ann" the range is 3, length 3: "hi " is copied, the mark added, and "!" follows from offset
  // 6. Ranges must ascend without overlap and index the original text, or location - kept would
  // wrap around.
  for (const Text::TextRange& found : Text::findAllFolded(folded, name, {.wholeWords = true})) {
    out.append(text.substr(kept, found.location - kept));
    out.append(mark);
    kept = found.location + found.length;
  }
  out.append(text.substr(kept));
  return out;
}

JsonValue CrashReportScrubber::scrubValue(const JsonValue& value) const {
  if (value.is_string()) return scrub(value.get_ref<const std::string&>());
  if (value.is_object()) return scrubDictionary(value);
  if (value.is_array()) {
    JsonValue out = JsonValue::array();
    for (const auto& element : value) out.push_back(scrubValue(element));
    return out;
  }
  return value;
}

JsonValue CrashReportScrubber::scrubDictionary(const JsonValue& dictionary) const {
  if (!dictionary.is_object()) return scrubValue(dictionary);
  JsonValue out = JsonValue::object();
  for (const auto& [key, value] : dictionary.items()) {
    if (droppedKeys().contains(Text::lowercased(key))) continue;
    out[key] = scrubValue(value);
  }
  return out;
}

std::optional<JsonValue> CrashReportScrubber::scrubContexts(const std::optional<JsonValue>& contexts) const {
  if (!contexts || !contexts->is_object()) return std::nullopt;
  JsonValue out = JsonValue::object();
  for (const auto& [name, fields] : contexts->items()) {
    const auto kept = keptContextFields().find(name);
    if (kept == keptContextFields().end() || !fields.is_object()) continue;
    JsonValue context = JsonValue::object();
    for (const auto& [field, value] : fields.items()) {
      if (kept->second.contains(field)) context[field] = scrubValue(value);
    }
    if (!context.empty()) out[name] = std::move(context);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace vantrel
