/*
 * Turns a tool name, its JSON input and a moment into one short line of text. The entry point
 * tries a table of known tool names first, each with its own input field and wording. When none
 * matches, the name is cut into words and either a common English verb is conjugated or the name
 * goes into a generic sentence. Names with the MCP prefix are first parsed into a service and an
 * action, and that parser also serves the readable labels and the rewriting of names inside longer
 * texts. The only shared state is three constant tables, built on first use.
 */
#include "VantrelCore/Agents/ToolPhrase.hpp"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::ToolPhrase {

namespace {

// --- Verbs -------------------------------------------------------------------

struct Verb {
  // Used for both asking and refused, so a refused request names the action without a tense.
  std::string base;
  std::string ongoing;
  std::string past;

  // Picks the verb form for the moment and appends the object. With the English forms of "edit"
  // and the object "main.swift", running gives "Editing main.swift" and finished gives "Edited
  // main.swift".
  std::string line(Moment moment, std::string_view object) const {
    std::string out;
    switch (moment) {
      case Moment::asking:
      case Moment::refused: out = base; break;
      case Moment::running: out = ongoing; break;
      case Moment::finished: out = past; break;
    }
    // Without an object no space is added, so the line never ends in a stray blank.
    if (!object.empty()) {
      out += ' ';
      out += object;
    }
    // Capitalizing comes last because the verb forms are stored in lower case. The object keeps
    // its own case, which matters for file names.
    return Text::capitalizedFirst(out);
  }
};

// The key names three entries: "look-for" reads "tool.look-for.base", "tool.look-for.ongoing" and
// "tool.look-for.past". The English forms are passed along with them as the default wording.
Verb localizedVerb(std::string_view key, std::string_view base, std::string_view ongoing, std::string_view past) {
  const std::string prefix = "tool." + std::string(key);
  return Verb{Localized::text(prefix + ".base", base), Localized::text(prefix + ".ongoing", ongoing),
              Localized::text(prefix + ".past", past)};
}

// The verbs of the built-in tools, localised once on first use.
struct BuiltInVerbs {
  Verb read = localizedVerb("read", "read", "reading", "read");
  Verb write = localizedVerb("write", "write", "writing", "wrote");
  Verb edit = localizedVerb("edit", "edit", "editing", "edited");
  Verb search = localizedVerb("search", "search", "searching", "searched");
  Verb list = localizedVerb("list", "list", "listing", "listed");
  Verb lookFor = localizedVerb("look-for", "look for", "looking for", "looked for");
  Verb lookUp = localizedVerb("look-up", "look up", "looking up", "looked up");
  Verb update = localizedVerb("update", "update", "updating", "updated");
  Verb check = localizedVerb("check", "check", "checking", "checked");
  Verb use = localizedVerb("use", "use", "using", "used");
  Verb run = localizedVerb("run", "run", "running", "ran");
  Verb stop = localizedVerb("stop", "stop", "stopping", "stopped");
  Verb switchTo = localizedVerb("switch", "switch", "switching", "switched");
};

// The static local is built at the first call, and the language guarantees that this happens once
// even when threads race. The forms then stay as they are for the rest of the process, while the
// object texts are looked up on every call.
const BuiltInVerbs& verbs() {
  static const BuiltInVerbs instance;
  return instance;
}

// Plain English verbs for tools that are not built in (not localised).
const std::unordered_map<std::string, Verb>& commonVerbs() {
  static const std::unordered_map<std::string, Verb> table = [] {
    const char* forms[][3] = {
        {"add", "adding", "added"},          {"analyze", "analyzing", "analyzed"},
        {"apply", "applying", "applied"},    {"archive", "archiving", "archived"},
        {"build", "building", "built"},      {"cancel", "cancelling", "cancelled"},
        {"check", "checking", "checked"},    {"clear", "clearing", "cleared"},
        {"click", "clicking", "clicked"},    {"close", "closing", "closed"},
        {"copy", "copying", "copied"},       {"create", "creating", "created"},
        {"delete", "deleting", "deleted"},   {"deploy", "deploying", "deployed"},
        {"download", "downloading", "downloaded"}, {"edit", "editing", "edited"},
        {"enter", "entering", "entered"},    {"execute", "executing", "executed"},
        {"exit", "exiting", "exited"},       {"export", "exporting", "exported"},
        {"fetch", "fetching", "fetched"},    {"find", "finding", "found"},
        {"generate", "generating", "generated"}, {"get", "getting", "got"},
        {"import", "importing", "imported"}, {"install", "installing", "installed"},
        {"list", "listing", "listed"},       {"load", "loading", "loaded"},
        {"merge", "merging", "merged"},      {"move", "moving", "moved"},
        {"navigate", "navigating", "navigated"}, {"open", "opening", "opened"},
        {"post", "posting", "posted"},       {"preview", "previewing", "previewed"},
        {"publish", "publishing", "published"}, {"query", "querying", "queried"},
        {"read", "reading", "read"},         {"remove", "removing", "removed"},
        {"rename", "renaming", "renamed"},   {"reply", "replying", "replied"},
        {"resize", "resizing", "resized"},   {"restore", "restoring", "restored"},
        {"run", "running", "ran"},           {"save", "saving", "saved"},
        {"schedule", "scheduling", "scheduled"}, {"search", "searching", "searched"},
        {"select", "selecting", "selected"}, {"send", "sending", "sent"},
        {"set", "setting", "set"},           {"share", "sharing", "shared"},
        {"show", "showing", "showed"},       {"start", "starting", "started"},
        {"stop", "stopping", "stopped"},     {"submit", "submitting", "submitted"},
        {"switch", "switching", "switched"}, {"sync", "syncing", "synced"},
        {"take", "taking", "took"},          {"type", "typing", "typed"},
        {"update", "updating", "updated"},   {"upload", "uploading", "uploaded"},
        {"view", "viewing", "viewed"},       {"write", "writing", "wrote"},
    };
    std::unordered_map<std::string, Verb> out;
    for (const auto& f : forms) out.emplace(f[0], Verb{f[0], f[1], f[2]});
    return out;
  }();
  return table;
}

// Returns null for a word that is no known verb. The pointer stays valid for the life of the
// process because the table is a constant static that never changes after it is built.
const Verb* commonVerb(const std::string& word) {
  const auto& table = commonVerbs();
  auto it = table.find(word);
  return it == table.end() ? nullptr : &it->second;
}

// Maps the lower-case spelling to the one shown. words() consults it before its other case rules,
// so an entry wins however the name was written: "url" and "URL" both become "URL".
const std::unordered_map<std::string, std::string>& acronyms() {
  static const std::unordered_map<std::string, std::string> table = {
      {"ai", "AI"},     {"api", "API"},   {"csv", "CSV"}, {"db", "DB"},   {"html", "HTML"}, {"id", "ID"},
      {"ids", "IDs"},   {"ios", "iOS"},   {"json", "JSON"}, {"mcp", "MCP"}, {"pdf", "PDF"}, {"pr", "PR"},
      {"prs", "PRs"},   {"sql", "SQL"},   {"ui", "UI"},   {"url", "URL"}, {"urls", "URLs"}};
  return table;
}

// --- Words of a name -----------------------------------------------------------

bool isUpper(std::string_view c) {
  if (c.size() == 1) return c[0] >= 'A' && c[0] <= 'Z';
  return Text::lowercased(c) != c;
}

bool isLower(std::string_view c) {
  if (c.size() == 1) return c[0] >= 'a' && c[0] <= 'z';
  return Text::uppercased(c) != c;
}

bool isSeparator(std::string_view c) { return c == "_" || c == "-" || c == " " || c == "."; }

// Splits at "_", "-", " " and "."; with `splittingCase` also where an
// upper-case letter starts a new word (createIssue, XMLParser, base64Encode).
std::vector<std::string> words(std::string_view name, bool splittingCase) {
  // Works on whole characters rather than bytes, so a multi-byte letter is never cut and its
  // neighbours can be tested for case.
  const std::vector<std::string> characters = Text::characters(name);
  std::vector<std::string> raw;
  std::string current;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const std::string& c = characters[i];
    if (isSeparator(c)) {
      // Empty pieces are dropped, so leading, trailing and doubled separators produce no words.
      // The clear() puts the moved-from string back into a known empty state.
      if (!current.empty()) raw.push_back(std::move(current));
      current.clear();
      continue;
    }
    if (splittingCase && !current.empty() && i > 0 && isUpper(c)) {
      const std::string& previous = characters[i - 1];
      const bool nextIsLower = i + 1 < characters.size() && isLower(characters[i + 1]);
      const bool afterDigit = previous.size() == 1 && Text::isAsciiDigit(previous[0]);
      // Three places start a new word: after a lower-case letter (create|Issue), after a digit
      // (base64|Encode), and at the last capital of a run when a lower-case letter follows
      // (XML|Parser). The look-ahead in the third case keeps the letters of "XML" together.
      if (isLower(previous) || afterDigit || (isUpper(previous) && nextIsLower)) {
        raw.push_back(std::move(current));
        current.clear();
      }
    }
    current += c;
  }
  if (!current.empty()) raw.push_back(std::move(current));

  const auto& known = acronyms();
  std::vector<std::string> out;
  out.reserve(raw.size());
  for (const std::string& word : raw) {
    const std::string lower = Text::lowercased(word);
    // The table goes first because the rules below would lower "Url" to "url" instead of showing
    // "URL".
    if (auto it = known.find(lower); it != known.end()) {
      out.push_back(it->second);
    } else if (!splittingCase) {
      out.push_back(word);
    } else if (Text::characterCount(word) == 1) {
      out.push_back(lower);
    } else if (Text::uppercased(word) == word) {
      out.push_back(word);  // an acronym the table lacks, such as XML
    } else {
      out.push_back(lower);
    }
  }
  return out;
}

// --- MCP tool names ------------------------------------------------------------

constexpr std::string_view mcpPrefix = "mcp__";

// The parsed form of an MCP name. mcpTool() returns an empty action only together with a service,
// so there is at least one word to show.
struct MCPTool {
  std::optional<std::string> service;
  std::vector<std::string> action;
};

// Derives a display name from the server part by removing known prefixes, or gives nothing when no
// readable word is left. For example "plugin_tools_github" loses "plugin_", then "tools_", and
// ends as "Github".
std::optional<std::string> serviceFrom(std::string_view server) {
  if (server.empty()) return std::nullopt;
  // A server identified only by a UUID has no name a person could read, so the caller falls back
  // to the action words alone.
  if (server.size() == 36 && Uuid::parse(server)) return std::nullopt;
  std::string_view rest = server;
  if (Text::startsWith(rest, "plugin_")) {
    rest.remove_prefix(7);
    // Drops the part up to the next underscore only if something follows it. "plugin_tools_"
    // therefore still yields "Tools" instead of nothing.
    if (const std::size_t underscore = rest.find('_');
        underscore != std::string_view::npos && underscore + 1 < rest.size()) {
      rest.remove_prefix(underscore + 1);
    }
  }
  if (Text::startsWith(rest, "claude_ai_")) rest.remove_prefix(10);
  // Case splitting is off, so a server's own spelling survives apart from known acronyms. Only
  // separators divide it.
  const auto parts = words(rest, false);
  if (parts.empty()) return std::nullopt;
  return Text::capitalizedFirst(Text::join(parts, " "));
}

// Splits "mcp__server__tool" at the first double underscore after the prefix. For
// "mcp__github__create_issue" the server is "github" and the action is "create", "issue". Gives
// nothing for a name without the prefix, or when neither a service nor an action word is found.
std::optional<MCPTool> mcpTool(std::string_view name) {
  if (!Text::startsWith(name, mcpPrefix)) return std::nullopt;
  const std::string_view rest = name.substr(mcpPrefix.size());
  const std::size_t split = rest.find("__");
  // Without a second double underscore the whole remainder is taken as the tool and the server is
  // empty, which leads to the guess from the words further down.
  const std::string_view server = split == std::string_view::npos ? std::string_view() : rest.substr(0, split);
  const std::string_view tool = split == std::string_view::npos ? rest : rest.substr(split + 2);

  MCPTool out{serviceFrom(server), words(tool, true)};
  if (out.service) {
    std::unordered_set<std::string> serviceWords;
    for (const auto& word : words(*out.service, false)) serviceWords.insert(Text::lowercased(word));
    // Drops leading action words that repeat the service, compared in lower case. With service "My
    // files" and tool "my_files_list", two words go and "list" remains. The bound of two keeps the
    // last word in place, even if it repeats the service too.
    std::size_t drop = 0;
    while (out.action.size() - drop >= 2 && serviceWords.count(Text::lowercased(out.action[drop]))) ++drop;
    out.action.erase(out.action.begin(), out.action.begin() + static_cast<std::ptrdiff_t>(drop));
    return out;
  }
  if (out.action.empty()) return std::nullopt;
  // With no service known, a first word that is no verb but stands before one is taken as the
  // service: "mcp__github_create_issue" becomes "Github" with "create", "issue". A name that
  // begins with a verb, such as "mcp__create_issue", is left whole.
  if (out.action.size() >= 2 && !commonVerb(out.action[0]) && commonVerb(out.action[1])) {
    out.service = Text::capitalizedFirst(out.action[0]);
    out.action.erase(out.action.begin());
  }
  return out;
}

std::string label(const std::optional<std::string>& service, const std::vector<std::string>& action,
                  std::string_view fallback) {
  const std::string joined = Text::join(action, " ");
  if (service) return joined.empty() ? *service : *service + ": " + joined;
  return joined.empty() ? std::string(fallback) : joined;
}

// The characters that may continue a tool name in running text. Others, such as a full stop, comma
// or quote, end it, so punctuation after a name is kept.
bool isTokenCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// --- Reading the tool input ------------------------------------------------------

// The collapsed text cut to `characters` characters (and one more when it is
// longer, so the caller can tell), reading only as much of `text` as that
// needs: a command may be a megabyte heredoc of which 40 characters show.
std::string collapsedPrefix(std::string_view text, std::size_t characters) {
  // Starts with 256 bytes and doubles until the collapsed head is long enough. The doubling keeps
  // the total work in proportion to the last window tried, and text made mostly of whitespace
  // simply runs on to the full read at the end.
  std::size_t window = 256;
  while (window < text.size()) {
    // Steps back over UTF-8 continuation bytes so the cut falls before a lead byte. The index is
    // valid because the loop runs only while the window is smaller than the text.
    std::size_t cut = window;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole scalars only
    const std::string head = Text::collapsedWhitespace(text.substr(0, cut));
    // All but the last character of `head` are final (the window may end
    // inside a character or a word).
    if (Text::characterCount(head) > characters + 1) return Text::characterPrefix(head, characters + 1);
    window *= 2;
  }
  return Text::characterPrefix(Text::collapsedWhitespace(text), characters + 1);
}

// A text value of the input, collapsed; nothing when missing, not a text or
// blank. With a limit, at most that many characters and one more are read.
std::optional<std::string> readValue(const JsonValue& input, std::string_view key,
                                     std::optional<std::size_t> limit = std::nullopt) {
  // A missing member and one of another type both come back as null, so callers need only one
  // fallback for bad input.
  const std::string* raw = Json::textMember(input, key);
  if (raw == nullptr) return std::nullopt;
  // With a limit the result may be one character over it. Callers must cut it or test its length
  // before showing it.
  std::string value = limit ? collapsedPrefix(*raw, *limit) : Text::collapsedWhitespace(*raw);
  if (value.empty()) return std::nullopt;
  return value;
}

// The last component of a file path ("main.swift" for ".../Sources/main.swift").
std::optional<std::string> lastPathComponent(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  return PathRules::lastComponent(*path);
}

// The host of a URL without a leading "www."; nothing for a text that is no
// URL or has no host.
std::optional<std::string> hostOf(const std::optional<std::string>& url) {
  if (!url) return std::nullopt;
  const std::string_view text = *url;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  // The scheme must start with a letter, and digits, "+", "-" and "." may follow. Text that merely
  // contains a colon later on is mostly turned away here, for instance when a space or slash comes
  // before it.
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!(letter || (i > 0 && other))) return std::nullopt;
  }
  for (char c : text) {
    // Compared as unsigned because bytes above 0x7F would be negative where char is signed, and so
    // would be taken for control characters.
    if (static_cast<unsigned char>(c) <= 0x20 || std::string_view("<>\"{}|\\^`").find(c) != std::string_view::npos) {
      return std::nullopt;
    }
  }
  std::string_view rest = text.substr(colon + 1);
  if (!Text::startsWith(rest, "//")) return std::nullopt;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // The user part ends at the last "@" of the authority. Path and query were cut off before, so an
  // "@" in them cannot be mistaken for it.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host;
  // A bracketed IPv6 host contains colons itself, so it is read up to the closing bracket instead
  // of being cut at the first colon.
  if (Text::startsWith(authority, "[")) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  if (Text::startsWith(host, "www.")) host.remove_prefix(4);
  if (host.empty()) return std::nullopt;
  return std::string(host);
}

constexpr std::string_view leftQuote = "\u201C";
constexpr std::string_view rightQuote = "\u201D";

// A search pattern worth showing: short and free of regular-expression syntax.
std::optional<std::string> plainSearch(const std::optional<std::string>& pattern) {
  if (!pattern || Text::characterCount(*pattern) > 40) return std::nullopt;
  if (pattern->find_first_of("\\^$*+?()[]{}|") != std::string::npos) return std::nullopt;
  return std::string(leftQuote) + *pattern + std::string(rightQuote);
}

// Expects a query read with a limit of 40: a 41st character proves there was more, and the text is
// cut to 40 with an ellipsis.
std::string quotedQuery(const std::string& query) {
  std::string shown = query;
  if (Text::characterCount(query) > 40) shown = Text::characterPrefix(query, 40) + "\u2026";
  return std::string(leftQuote) + shown + std::string(rightQuote);
}

// Keeps the last non-empty piece between colons: "tools:format" gives "format" and "format:" gives
// "format" as well. A value made only of colons is returned unchanged.
std::string skillName(const std::string& value) {
  std::string last;
  for (auto& piece : Text::split(value, ":")) {
    if (!piece.empty()) last = std::move(piece);
  }
  return last.empty() ? value : last;
}

// Relies on the value being collapsed, so a single space is the only separator. Without one,
// find() gives npos and the whole value is returned.
std::string firstWord(const std::string& value) { return value.substr(0, value.find(' ')); }

// A value from the input is shown as it is; only the fallback goes through localization.
std::string orText(const std::optional<std::string>& value, std::string_view fallbackKey) {
  return value ? *value : Localized::text(fallbackKey);
}

// For phrases that do not follow the verb-and-object pattern. The arguments are localization keys,
// and only the one for the current moment is looked up. The return after the switch covers a value
// outside the enum.
std::string byMoment(Moment moment, std::string_view asking, std::string_view running, std::string_view finished,
                     std::string_view refused) {
  switch (moment) {
    case Moment::asking: return Localized::text(asking);
    case Moment::running: return Localized::text(running);
    case Moment::finished: return Localized::text(finished);
    case Moment::refused: return Localized::text(refused);
  }
  return Localized::text(asking);
}

std::optional<std::string> bashPhrase(const JsonValue& input, Moment moment) {
  // The agent's own description wins at every moment and is returned without a verb or tense.
  if (auto description = readValue(input, "description")) return description;
  // While asking, the command itself is left out. The other moments show at most 40 characters,
  // and a refusal shows them bare so they can stand inside another sentence.
  if (auto command = readValue(input, "command", 40)) {
    const std::string shown = Text::characterPrefix(*command, 40);
    switch (moment) {
      case Moment::asking: return Localized::text("Run shell command");
      case Moment::running: return Localized::format("Running: %@", {shown});
      case Moment::finished: return Localized::format("Ran: %@", {shown});
      case Moment::refused: return shown;
    }
  }
  return byMoment(moment, "Run shell command", "Running a command", "Ran command", "a shell command");
}

}  // namespace

// Each tool reads only the input fields it needs, and missing or blank ones fall back to a general
// object such as "a file". A tool that is recognized therefore always yields a phrase, and nothing
// means only that the name is unknown.
std::optional<std::string> builtIn(std::string_view tool, const JsonValue& input, Moment moment) {
  const BuiltInVerbs& v = verbs();
  if (tool == "Read") return v.read.line(moment, orText(lastPathComponent(readValue(input, "file_path")), "a file"));
  if (tool == "NotebookRead") {
    return v.read.line(moment, orText(lastPathComponent(readValue(input, "notebook_path")), "a notebook"));
  }
  if (tool == "Write") {
    // Asking to write a file reads as an edit of it.
    const Verb& verb = moment == Moment::asking ? v.edit : v.write;
    return verb.line(moment, orText(lastPathComponent(readValue(input, "file_path")), "file"));
  }
  if (tool == "Edit" || tool == "MultiEdit") {
    return v.edit.line(moment, orText(lastPathComponent(readValue(input, "file_path")), "file"));
  }
  if (tool == "NotebookEdit") {
    return v.edit.line(moment, orText(lastPathComponent(readValue(input, "notebook_path")), "a notebook"));
  }
  if (tool == "Glob") return v.lookFor.line(moment, Localized::text("files"));
  if (tool == "Grep") {
    const auto search = plainSearch(readValue(input, "pattern", 40));
    return v.search.line(moment, search ? Localized::format("files for %@", {*search}) : Localized::text("files"));
  }
  if (tool == "LS") return v.list.line(moment, orText(lastPathComponent(readValue(input, "path")), "a folder"));
  if (tool == "WebFetch") return v.read.line(moment, orText(hostOf(readValue(input, "url")), "a web page"));
  if (tool == "WebSearch") {
    const auto query = readValue(input, "query", 40);
    return v.search.line(moment, query ? Localized::format("the web for %@", {quotedQuery(*query)})
                                       : Localized::text("the web"));
  }
  if (tool == "TodoWrite") return v.update.line(moment, Localized::text("the to-do list"));
  if (tool == "TodoRead") return v.check.line(moment, Localized::text("the to-do list"));
  if (tool == "Skill") {
    const auto skill = readValue(input, "skill");
    return v.use.line(moment, skill ? Localized::format("the %@ skill", {skillName(*skill)})
                                    : Localized::text("a skill"));
  }
  if (tool == "SlashCommand") {
    const auto command = readValue(input, "command");
    return v.run.line(moment, command ? firstWord(*command) : Localized::text("a command"));
  }
  if (tool == "ToolSearch") return v.lookUp.line(moment, Localized::text("tools"));
  if (tool == "EnterPlanMode") return v.switchTo.line(moment, Localized::text("to planning"));
  if (tool == "BashOutput" || tool == "TaskOutput") return v.check.line(moment, Localized::text("a background task"));
  if (tool == "KillShell" || tool == "KillBash" || tool == "TaskStop") {
    return v.stop.line(moment, Localized::text("a background task"));
  }
  if (tool == "Bash") return bashPhrase(input, moment);
  if (tool == "Task" || tool == "Agent") {
    // The description is appended to whichever form was chosen, as in "Starting a helper: Check
    // the tests".
    std::string out = byMoment(moment, "Start a helper", "Starting a helper", "Helper finished", "starting a helper");
    if (auto description = readValue(input, "description")) out += ": " + *description;
    return out;
  }
  if (tool == "ExitPlanMode") {
    return byMoment(moment, "Approve the plan", "Sharing the plan", "Shared the plan", "the plan");
  }
  if (tool == "AskUserQuestion") {
    return byMoment(moment, "Answer a question", "Asking you a question", "Asked you a question", "a question");
  }
  return std::nullopt;
}

// Needs no input, only the name. "createIssue" while running gives "Creating issue". An MCP name
// with a service gives "Using Github: create issue".
std::string named(std::string_view tool, Moment moment) {
  const auto mcp = mcpTool(tool);
  std::string_view base = tool;
  // The suffix goes only when something stands before it, so a tool named just "Tool" keeps its
  // name. MCP names take their words from the parsed action, so this does not affect them.
  if (Text::endsWith(tool, "Tool") && Text::characterCount(tool) > 4) base.remove_suffix(4);
  const std::vector<std::string> parts = mcp ? mcp->action : words(base, true);

  // A verb is conjugated only when there is no service to mention and at least one word is left as
  // its object. A lone verb such as "fetch" is treated as a name: "Using Fetch".
  if ((!mcp || !mcp->service) && parts.size() >= 2) {
    if (const Verb* verb = commonVerb(parts[0])) {
      const std::vector<std::string> object(parts.begin() + 1, parts.end());
      return verb->line(moment, Text::join(object, " "));
    }
  }
  const std::string shown =
      mcp ? label(mcp->service, mcp->action, tool) : Text::capitalizedFirst(Text::join(parts, " "));
  switch (moment) {
    case Moment::asking: return Localized::format("Allow %@?", {shown});
    case Moment::running: return Localized::format("Using %@", {shown});
    case Moment::finished: return Localized::format("Used %@", {shown});
    case Moment::refused: return shown;
  }
  return shown;
}

// The built-in wording must be tried first, since the generic path accepts any name and would
// describe "Read" without its file.
std::string phrase(std::string_view tool, const JsonValue& input, Moment moment) {
  if (auto line = builtIn(tool, input, moment)) return std::move(*line);
  return named(tool, moment);
}

// Names without the prefix are not split into words here, unlike in named(): "createIssue" stays
// as it is.
std::string name(std::string_view tool) {
  if (!isMCP(tool)) return std::string(tool);
  const auto mcp = mcpTool(tool);
  return mcp ? label(mcp->service, mcp->action, "") : std::string();
}

bool isMCP(std::string_view tool) { return Text::startsWith(tool, mcpPrefix); }

std::string humanizingToolNames(std::string_view text) {
  // Text without the prefix, found by one search, skips the loop.
  if (text.find(mcpPrefix) == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = text.find(mcpPrefix, i);
    if (start == std::string_view::npos) break;
    out.append(text.substr(i, start - i));
    // The prefix itself consists of token characters, so the end lies at least five bytes past the
    // start and each round moves forward.
    std::size_t end = start;
    while (end < text.size() && isTokenCharacter(text[end])) ++end;
    const std::string_view token = text.substr(start, end - start);
    const auto mcp = mcpTool(token);
    // A token that cannot be parsed, such as a bare "mcp__", is put back unchanged so no text is
    // lost.
    out += mcp ? label(mcp->service, mcp->action, token) : std::string(token);
    i = end;
  }
  // Copies what follows the last name. When the text ends with a name, this is an empty piece.
  out.append(text.substr(i));
  return out;
}

}  // namespace vantrel::ToolPhrase
