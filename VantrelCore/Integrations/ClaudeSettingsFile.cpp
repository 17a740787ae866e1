#include "VantrelCore/Integrations/ClaudeSettingsFile.hpp"

#include "VantrelCore/Integrations/ConfigFileWriter.hpp"
#include "VantrelCore/Platform/Files.hpp"

namespace vantrel::ClaudeSettingsFile {

std::filesystem::path defaultURL() { return Folders::home() / ".claude" / "settings.json"; }

JsonValue read(const std::filesystem::path& file) {
  const std::optional<std::string> bytes = Files::read(file);
  if (!bytes || bytes->empty()) return JsonValue::object();
  JsonValue settings;
  try {
    settings = Json::parse(*bytes);
  } catch (const DecodingError& error) {
    throw ConfigFileError("Claude Code's settings file " + file.string() +
                          " is not valid JSON, so Vantrel left it unchanged. " + error.what());
  }
  if (!settings.is_object()) {
    throw ConfigFileError("Claude Code's settings file " + file.string() +
                          " does not hold a JSON object, so Vantrel left it unchanged.");
  }
  return settings;
}

std::string serialise(const JsonValue& settings) {
  return Json::write(settings, {.pretty = true, .escapeSlashes = false}) + "\n";
}

void write(const std::filesystem::path& file, const JsonValue& settings) {
  ConfigFileWriter::replace(file, serialise(settings));
}

}  // namespace vantrel::ClaudeSettingsFile
