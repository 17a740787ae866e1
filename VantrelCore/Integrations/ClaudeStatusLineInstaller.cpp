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
  ClaudeSettingsFile::write(configURL, settings);
}

void ClaudeStatusLineInstaller::uninstall() const {
  JsonValue settings = ClaudeSettingsFile::read(configURL);
  JsonValue* statusLine = statusLineObject(settings);
  if (!statusLine) return;
  const std::string* command = commandText(*statusLine);
  if (!command || !isOurCommand(*command)) return;

  std::optional<std::string> earlier;
  if (auto chain = chainArgument(*command)) {
    if (auto decoded = Base64::decode(*chain); decoded && Text::isValidUtf8(*decoded)) earlier = std::move(decoded);
  }
  if (earlier) {
    (*statusLine)["command"] = std::move(*earlier);
  } else {
    settings.erase(std::string(kStatusLine));
  }
  ClaudeSettingsFile::write(configURL, settings);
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
