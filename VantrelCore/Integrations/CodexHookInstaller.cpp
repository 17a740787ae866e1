#include "VantrelCore/Integrations/CodexHookInstaller.hpp"

#include <toml++/toml.h>

#include <algorithm>
#include <iterator>

#include "VantrelCore/Integrations/ConfigFileWriter.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool startsBlock(std::string_view line) {
  return line.starts_with(CodexHookInstaller::startMarker) || line.starts_with(CodexHookInstaller::earlierStartMarker);
}

bool endsBlock(std::string_view line) {
  return line.starts_with(CodexHookInstaller::endMarker) || line.starts_with(CodexHookInstaller::earlierEndMarker);
}

// A line of the kind the block holds: a hooks table header or a hook entry.
bool isBlockLine(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line.starts_with("[[hooks.") || line.starts_with("hooks =") || line.starts_with("hooks=");
}

bool isBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The file's text; nothing when it does not exist. A file that cannot be read
// or is not UTF-8 throws when `strict`, else also gives nothing.
std::optional<std::string> readConfig(const std::filesystem::path& file, bool strict) {
  std::optional<std::string> text;
  try {
    text = Files::read(file, CodexHookInstaller::configCap);
  } catch (const std::exception& error) {
    if (!strict) return std::nullopt;
    throw ConfigFileError("Vantrel could not read Codex's configuration file " + file.string() +
                          ", so it left it unchanged. " + error.what());
  }
  if (text && !Text::isValidUtf8(*text)) {
    if (!strict) return std::nullopt;
    throw ConfigFileError("Codex's configuration file " + file.string() +
                          " is not UTF-8 text, so Vantrel left it unchanged.");
  }
  return text;
}

// The person's text without any managed block, and for each of its lines the
// line of the file it came from (from 1), so that a refusal can point into
// the file the person sees.
struct OwnText {
  std::string text;
  std::vector<std::size_t> fileLines;

  std::size_t fileLine(std::size_t line) const {
    return line >= 1 && line <= fileLines.size() ? fileLines[line - 1] : line;
  }
};

OwnText withoutManagedBlocks(std::string_view text) {
  std::vector<std::string_view> lines = splitLines(text);
  std::vector<std::size_t> numbers(lines.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = i + 1;
  bool removed = false;
  // Every block goes: one left behind (the earlier name's beside the current
  // one, or a file merged by a sync tool) would keep the hooks running.
  for (std::size_t start = 0; start < lines.size();) {
    if (!startsBlock(lines[start])) {
      ++start;
      continue;
    }
    std::size_t end = start + 1;
    while (end < lines.size() && !endsBlock(lines[end])) ++end;
    if (end < lines.size()) {
      ++end;  // the end marker goes with the block
    } else {
      // No end marker: take only the block's own lines after the start marker,
      // so whatever the person wrote below a damaged block stays.
      end = start + 1;
      while (end < lines.size() && isBlockLine(lines[end])) ++end;
    }
    const auto from = static_cast<std::ptrdiff_t>(start);
    const auto to = static_cast<std::ptrdiff_t>(end);
    lines.erase(lines.begin() + from, lines.begin() + to);
    numbers.erase(numbers.begin() + from, numbers.begin() + to);
    removed = true;
  }
  if (!removed) return {std::string(text), std::move(numbers)};

  while (!lines.empty() && isBlank(lines.back())) {
    lines.pop_back();
    numbers.pop_back();
  }
  std::string out;
  for (std::string_view line : lines) {
    out += line;
    out += '\n';
  }
  return {std::move(out), std::move(numbers)};
}

// The line of the person's own entry that the block's line `blockLine`
// (from 0, the start marker) collides with: their entry for the same event,
// else their "hooks" key itself (an array, a value, an inline table).
std::optional<std::size_t> collidingLine(const toml::table& own, std::size_t blockLine) {
  const std::size_t eventCount = std::size(CodexHookInstaller::events);
  if (blockLine < 1 || blockLine > 2 * eventCount) return std::nullopt;
  const std::string key = "hooks." + std::string(CodexHookInstaller::events[(blockLine - 1) / 2]);
  const toml::node* node = own.at_path(key).node();
  if (node == nullptr) node = own.get("hooks");
  if (node == nullptr || node->source().begin.line == 0) return std::nullopt;
  return node->source().begin.line;
}

// Codex refuses to start with a config it cannot read, so a file that would
// not be valid TOML with the block in it is never written. The likeliest
// cause is the person's own hooks table beside the block's `[[hooks.X]]`
// tables; the refusal names the line of their file to look at. `blockStart`
// is the line of `text` (from 1) where the block begins.
void requireValidToml(const std::filesystem::path& file, const OwnText& own, const std::string& text,
                      std::size_t blockStart) {
  std::string reason;
  std::size_t failedLine = 0;
  try {
    (void)toml::parse(text, file.string());
    return;
  } catch (const toml::parse_error& error) {
    reason = std::string(error.description());
    failedLine = error.source().begin.line;
  }
  toml::table ownTable;
  try {
    ownTable = toml::parse(own.text, file.string());
  } catch (const toml::parse_error& error) {
    throw ConfigFileError("Vantrel left Codex's configuration file " + file.string() +
                          " unchanged: it is not valid TOML as it stands (" + std::string(error.description()) +
                          ", line " + std::to_string(own.fileLine(error.source().begin.line)) +
                          "), and Codex cannot read it either. Mend that line and try again.");
  }
  std::string where;
  if (failedLine >= blockStart) {
    if (const auto line = collidingLine(ownTable, failedLine - blockStart)) {
      where = "; your own entry is on line " + std::to_string(own.fileLine(*line));
    }
  }
  throw ConfigFileError("Vantrel left Codex's configuration file " + file.string() +
                        " unchanged: with its hooks added it would not be valid TOML, and Codex would not start (" +
                        reason + where +
                        "). Keep your own hooks for that event in one place, or remove them, and try again.");
}

// A file that cannot be read or decoded: for status and uninstall it holds
// nothing of ours that we could see or remove.
std::optional<std::string> readLeniently(const std::filesystem::path& file) { return readConfig(file, false); }

}  // namespace

CodexHookInstaller::CodexHookInstaller(std::optional<std::filesystem::path> url)
    : configURL(url ? std::move(*url) : Folders::home() / ".codex" / "config.toml") {}

std::string CodexHookInstaller::configPath() const { return configURL.string(); }

std::string CodexHookInstaller::tomlString(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\u00";
          out.push_back(hex[byte >> 4]);
          out.push_back(hex[byte & 0x0F]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string CodexHookInstaller::block(std::string_view hookBinaryPath) {
  // Codex runs the command through the shell: the path is one quoted shell
  // word, and the whole command one TOML string.
  const std::string invocation = HookCommandLine::quoted(hookBinaryPath) + " --source codex --event ";
  std::string text(startMarker);
  for (std::string_view event : events) {
    text += "\n[[hooks." + std::string(event) + "]]";
    text += "\nhooks = [{ type = \"command\", command = " + tomlString(invocation + std::string(event)) + " }]";
  }
  text += "\n";
  text += endMarker;
  return text;
}

std::string CodexHookInstaller::removingManagedBlock(std::string_view text) {
  return withoutManagedBlocks(text).text;
}

void CodexHookInstaller::install(const std::string& hookBinaryPath) const {
  HookCommandLine::requireUtf8Path(hookBinaryPath);
  const OwnText own = withoutManagedBlocks(readConfig(configURL, /*strict=*/true).value_or(""));
  std::string text = own.text;
  if (!text.empty() && text.back() != '\n') text += '\n';
  if (!text.empty()) text += '\n';
  const auto blockStart = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  text += block(hookBinaryPath);
  text += '\n';
  if (text.size() > configCap) {
    // Past the cap, uninstall and status could no longer read the file and
    // would leave the hooks running.
    throw ConfigFileError("Codex's configuration file " + configURL.string() + " would be larger than " +
                          std::to_string(configCap / (1024 * 1024)) +
                          " MB with Vantrel's hooks added, too large for Vantrel to read again and remove them, "
                          "so Vantrel left it unchanged.");
  }
  requireValidToml(configURL, own, text, blockStart);
  ConfigFileWriter::replace(configURL, text);
}

HookInstallStatus CodexHookInstaller::status() const {
  const std::optional<std::string> text = readLeniently(configURL);
  if (!text) return HookInstallStatus::NotInstalled{};
  if (Text::contains(*text, startMarker) || Text::contains(*text, earlierStartMarker)) {
    return HookInstallStatus::Installed{};
  }
  if (Text::contains(*text, HookCommandLine::kProgramName) ||
      Text::contains(*text, HookCommandLine::kEarlierProgramName)) {
    return HookInstallStatus::Conflict{Localized::format("unmanaged Vantrel entries in %@", {configPath()})};
  }
  return HookInstallStatus::NotInstalled{};
}

void CodexHookInstaller::uninstall() const {
  const std::optional<std::string> text = readLeniently(configURL);
  if (!text) return;
  const std::string rest = removingManagedBlock(*text);
  if (rest == *text) return;
  ConfigFileWriter::replace(configURL, rest);
}

}  // namespace vantrel
