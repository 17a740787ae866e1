// Any bytes as Claude Code's settings file, through both installers: a file
// that an install refuses is left byte for byte as it was; an install that
// succeeds is installed, and installing again writes the same file; whatever
// an install wrote, both uninstalls read back, and after them nothing is
// installed, every other setting is as it was and the person's own
// status-line command is back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "FuzzFolder.hpp"
#include "VantrelCore/Integrations/ClaudeHookInstaller.hpp"
#include "VantrelCore/Integrations/ClaudeStatusLineInstaller.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Log.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

constexpr const char* kHookProgram = "/home/dev/.vantrel/bin/vantrel-hook";

void check(bool holds) {
  if (!holds) std::abort();
}

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `edit`; true when it succeeded, false (with the file untouched) when it refused.
template <class Edit>
bool edits(const fs::path& file, Edit edit) {
  const std::string before = contents(file);
  try {
    edit();
    return true;
  } catch (const std::exception&) {
    check(contents(file) == before);
    return false;
  }
}

// The person's own status-line command, when the settings hold one.
std::optional<std::string> ownStatusLine(const std::optional<JsonValue>& settings) {
  if (!settings || !settings->is_object()) return std::nullopt;
  const auto line = settings->find("statusLine");
  if (line == settings->end() || !line->is_object()) return std::nullopt;
  const auto command = line->find("command");
  if (command == line->end() || !command->is_string()) return std::nullopt;
  const std::string& text = command->get_ref<const std::string&>();
  if (text.empty() || ClaudeStatusLineInstaller::isOurCommand(text)) return std::nullopt;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Log::setSink([](const LogEntry&) {});  // a refused file is logged; not to the system log here
  const fuzz::TemporaryFolder folder("vantrel-fuzz-claude-settings");
  const fs::path settingsFolder = folder / "claude";
  fs::create_directories(settingsFolder);
  const fs::path file = settingsFolder / "settings.json";
  const std::string original(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary) << original;

  const ClaudeHookInstaller hooks(file);
  const ClaudeStatusLineInstaller statusLine(file);
  (void)hooks.status();
  (void)statusLine.isInstalled();

  const bool hooksInstalled = edits(file, [&] { hooks.install(kHookProgram); });
  if (hooksInstalled) {
    check(hooks.status().isInstalled());
    check(hooks.upgrade().empty());
    const std::string once = contents(file);
    hooks.install(kHookProgram);
    check(contents(file) == once);
  }
  const bool lineInstalled = edits(file, [&] { statusLine.install(kHookProgram); });
  if (lineInstalled) check(statusLine.isInstalled());
  // Whatever an install wrote, both uninstalls read back.
  const bool installed = hooksInstalled || lineInstalled;
  const bool lineRemoved = edits(file, [&] { statusLine.uninstall(); });
  check(lineRemoved || !installed);
  if (!lineRemoved) return 0;
  const bool hooksRemoved = edits(file, [&] { hooks.uninstall(); });
  check(hooksRemoved || !installed);
  if (!hooksRemoved) return 0;
  check(!hooks.status().isInstalled());
  check(!statusLine.isInstalled());

  // Compared as documents: a file that was edited is written in the settings' own layout.
  const std::optional<JsonValue> before = Json::tryParse(original);
  const std::optional<JsonValue> after = Json::tryParse(contents(file));
  if (!before || !before->is_object() || !after) return 0;
  check(after->is_object());
  for (const auto& [key, value] : before->items()) {
    if (key == "hooks" || key == "statusLine") continue;
    const auto kept = after->find(key);
    check(kept != after->end() && *kept == value);
  }
  if (const auto own = ownStatusLine(before); own && lineInstalled) check(ownStatusLine(after) == own);
  return 0;
}
