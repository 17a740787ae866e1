/*
 * Loads the settings as a JSON object, turns them into text and puts the text back. The size cap
 * is applied on both sides, so a file written here is one that `read` accepts. Refusals are thrown
 * as ConfigFileError with a message for the person; other read errors pass through unchanged.
 */
#include "VantrelCore/Integrations/ClaudeSettingsFile.hpp"

#include <cerrno>
#include <system_error>

#include "VantrelCore/Integrations/ConfigFileWriter.hpp"
#include "VantrelCore/Platform/Files.hpp"

namespace vantrel::ClaudeSettingsFile {

std::filesystem::path defaultURL() { return Folders::home() / ".claude" / "settings.json"; }

namespace {

// Whole megabytes by integer division: 16 * 1024 * 1024 gives "16 MB". A cap that is not a
// multiple would be shown rounded down.
std::string capText() { return std::to_string(fileCap / (1024 * 1024)) + " MB"; }

}  // namespace

JsonValue read(const std::filesystem::path& file) {
  std::optional<std::string> bytes;
  try {
    bytes = Files::read(file, fileCap);
  } catch (const std::system_error& error) {
    // Only the "too large" error gets its own wording.
    if (error.code().value() != EFBIG) throw;
    throw ConfigFileError("Claude Code's settings file " + file.string() + " is larger than " + capText() +
                          ", so Vantrel left it unchanged.");
  }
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

void write(const std::filesystem::path& file, const JsonValue& settings, std::size_t headroom) {
  const std::string bytes = serialise(settings);
  // The size is tested first because the subtraction is unsigned and would wrap for a text over
  // the cap. With 216 bytes left, a headroom of 216 passes and 217 throws, before the file is
  // touched.
  if (bytes.size() > fileCap || fileCap - bytes.size() < headroom) {
    // Indented, a compact file can grow well past its own size.
    throw ConfigFileError("Claude Code's settings file " + file.string() + " would be larger than " + capText() +
                          " once written, too large for Vantrel to read again and undo its change, so Vantrel "
                          "left it unchanged.");
  }
  ConfigFileWriter::replace(file, bytes);
}

}  // namespace vantrel::ClaudeSettingsFile
