#include "VantrelCore/Integrations/ClaudeStatusLineInstaller.hpp"

#include <vector>

#include "VantrelCore/Integrations/AgentIntegration.hpp"
#include "VantrelCore/Integrations/ClaudeSettingsFile.hpp"
#include "VantrelCore/Integrations/ConfigFileWriter.hpp"
#include "VantrelCore/Platform/Base64.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

constexpr std::string_view kStatusLine = "statusLine";
constexpr std::string_view kChainOption = "--chain-b64";

// The "statusLine" member when it is an object.
JsonValue* statusLineObject(JsonValue& settings) {
  auto it = settings.find(std::string(kStatusLine));
  return it != settings.end() && it->is_object() ? &*it : nullptr;
}

// Its "command" when it is a text.
const std::string* commandText(const JsonValue& statusLine) { return Json::textMember(statusLine, "command"); }

// The person's command that uninstall puts back in place of our `command`:
// its chain, when that decodes to UTF-8 text.
std::optional<std::string> chainedCommand(std::string_view command) {
  const std::optional<std::string> chain = ClaudeStatusLineInstaller::chainArgument(command);
  if (!chain) return std::nullopt;
  std::optional<std::string> decoded = Base64::decode(*chain);
  if (!decoded || !Text::isValidUtf8(*decoded)) return std::nullopt;
  return decoded;
}

}  // namespace

ClaudeStatusLineInstaller::ClaudeStatusLineInstaller(std::optional<std::filesystem::path> url)
    : configURL(url ? std::move(*url) : ClaudeSettingsFile::defaultURL()) {}

std::string ClaudeStatusLineInstaller::commandLine(std::string_view bridgeBinaryPath,
                                                   const std::optional<std::string>& chain) {
  std::string line = HookCommandLine::quoted(bridgeBinaryPath) + " --statusline";
  if (chain) {
    line += ' ';
    line += kChainOption;
    line += ' ';
    line += *chain;
  }
  return line;
}

bool ClaudeStatusLineInstaller::isOurCommand(std::string_view command) {
  return command.find("--statusline") != std::string_view::npos && HookCommandLine::hasProgramWord(command);
}

std::optional<std::string> ClaudeStatusLineInstaller::chainArgument(std::string_view command) {
  const std::vector<std::string_view> words = AgentIntegration::commandWords(command);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] != kChainOption) continue;
    if (i + 1 < words.size()) return std::string(words[i + 1]);
    return std::nullopt;
  }
  return std::nullopt;
}

void ClaudeStatusLineInstaller::install(const std::string& bridgeBinaryPath) const {
  HookCommandLine::requireUtf8Path(bridgeBinaryPath);
  JsonValue settings = ClaudeSettingsFile::read(configURL);
  const JsonValue* old = statusLineObject(settings);

  std::optional<std::string> chain;
  if (const std::string* command = old ? commandText(*old) : nullptr) {
    if (isOurCommand(*command)) {
      // Reinstalling keeps the person's command and never chains our own.
      // The value goes into a shell command line unquoted: only a real Base64
      // word (letters, digits, "+", "/", "=") is carried over.
      chain = chainArgument(*command);
      if (chain && !Base64::decode(*chain)) chain.reset();
    } else if (!command->empty()) {
      chain = Base64::encode(*command);
    }
  }

  JsonValue statusLine = JsonValue::object();
  statusLine["type"] = "command";
  statusLine["command"] = commandLine(bridgeBinaryPath, chain);
  if (old) {
    if (auto padding = old->find("padding"); padding != old->end()) statusLine["padding"] = *padding;
  }
  settings[std::string(kStatusLine)] = std::move(statusLine);
  // Written only when uninstall can read it again and put the person's command back.
  ClaudeSettingsFile::write(configURL, settings, restoreGrowth(settings));
}

void ClaudeStatusLineInstaller::uninstall() const {
  JsonValue settings = ClaudeSettingsFile::read(configURL);
  JsonValue* statusLine = statusLineObject(settings);
  if (!statusLine) return;
  const std::string* command = commandText(*statusLine);
  if (!command || !isOurCommand(*command)) return;

  std::optional<std::string> earlier = chainedCommand(*command);
  if (earlier) {
    (*statusLine)["command"] = std::move(*earlier);
  } else {
    settings.erase(std::string(kStatusLine));
  }
  ClaudeSettingsFile::write(configURL, settings);
}

std::size_t ClaudeStatusLineInstaller::restoreGrowth(const JsonValue& settings) {
  if (!settings.is_object()) return 0;
  const auto statusLine = settings.find(std::string(kStatusLine));
  if (statusLine == settings.end() || !statusLine->is_object()) return 0;
  const std::string* command = commandText(*statusLine);
  if (!command || !isOurCommand(*command)) return 0;
  const std::optional<std::string> earlier = chainedCommand(*command);
  if (!earlier) return 0;
  // Escaped, a control character takes six bytes, against the four of every
  // three bytes in the chain.
  const std::size_t ours = ClaudeSettingsFile::serialise(JsonValue(*command)).size();
  const std::size_t theirs = ClaudeSettingsFile::serialise(JsonValue(*earlier)).size();
  return theirs > ours ? theirs - ours : 0;
}

bool ClaudeStatusLineInstaller::isInstalled() const {
  try {
    JsonValue settings = ClaudeSettingsFile::read(configURL);
    const JsonValue* statusLine = statusLineObject(settings);
    const std::string* command = statusLine ? commandText(*statusLine) : nullptr;
    return command && isOurCommand(*command);
  } catch (...) {
    return false;
  }
}

}  // namespace vantrel
