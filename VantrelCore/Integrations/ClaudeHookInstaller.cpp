/*
 * Edits the "hooks" object of a JSON settings file by rebuilding its lists of groups. An edit
 * reads the settings, changes a copy of "hooks" and writes the whole settings once at the end, so
 * an error before that write leaves the file alone. `install` builds groups with `invocation` and
 * `entry`; `isManaged` later recognises them for `install`, `upgrade`, `status` and `uninstall`,
 * so the text `entry` writes and the test in `isManaged` have to change together. Between calls
 * only `configURL` is kept.
 */
#include "VantrelCore/Integrations/ClaudeHookInstaller.hpp"

#include <algorithm>

#include "VantrelCore/Integrations/ClaudeSettingsFile.hpp"
#include "VantrelCore/Integrations/ClaudeStatusLineInstaller.hpp"
#include "VantrelCore/Integrations/ConfigFileWriter.hpp"

namespace vantrel {

namespace {

// The spaces on both sides make these match whole options only: "--sources" or "--event=Stop" is
// not found.
constexpr std::string_view kSourceOption = " --source ";
constexpr std::string_view kEventOption = " --event ";

// An empty array passes too, so an event whose list is empty can still receive a group.
bool isArrayOfObjects(const JsonValue& value) {
  return value.is_array() && std::all_of(value.begin(), value.end(), [](const JsonValue& e) { return e.is_object(); });
}

// Callers check `isArrayOfObjects` first; this only looks for one managed group among the
// elements.
bool containsManagedGroup(const JsonValue& groups) {
  return std::any_of(groups.begin(), groups.end(), [](const JsonValue& g) { return ClaudeHookInstaller::isManaged(g); });
}

// The settings' "hooks" member when it is an object.
const JsonValue* hooksObject(const JsonValue& settings) {
  auto it = settings.find("hooks");
  return it != settings.end() && it->is_object() ? &*it : nullptr;
}

// The invocation of the current program's installed entries: the first command
// (events, groups and hooks in order) that runs "vantrel-hook" with "--source"
// and "--event", up to its last " --event ".
std::optional<std::string> installedInvocation(const JsonValue& hooks) {
  for (std::string_view event : ClaudeHookInstaller::events) {
    auto groups = hooks.find(std::string(event));
    if (groups == hooks.end() || !groups->is_array()) continue;
    for (const JsonValue& group : *groups) {
      if (!group.is_object()) continue;
      auto entries = group.find("hooks");
      if (entries == group.end() || !entries->is_array()) continue;
      for (const JsonValue& hook : *entries) {
        if (!hook.is_object()) continue;
        auto command = hook.find("command");
        if (command == hook.end() || !command->is_string()) continue;
        const std::string& text = command->get_ref<const std::string&>();
        if (text.find(kSourceOption) == std::string::npos) continue;
        if (!HookCommandLine::hasProgramWord(text, /*earlierToo=*/false)) continue;
        // Cut at the last match, since a quoted path may itself contain " --event ". For example
        // "'/opt/vantrel-hook' --source claude-code --event Stop" gives "'/opt/vantrel-hook'
        // --source claude-code", ready for `entry` to add another event name.
        const std::size_t event = text.rfind(kEventOption);
        if (event == std::string::npos) continue;
        return text.substr(0, event);
      }
    }
  }
  return std::nullopt;
}

}  // namespace

ClaudeHookInstaller::ClaudeHookInstaller(std::optional<std::filesystem::path> url)
    : configURL(url ? std::move(*url) : ClaudeSettingsFile::defaultURL()) {}

std::string ClaudeHookInstaller::configPath() const { return configURL.string(); }

// Leaves out the event, which `entry` appends; `installedInvocation` cuts an installed command
// back to this form.
std::string ClaudeHookInstaller::invocation(std::string_view hookBinaryPath) {
  return HookCommandLine::quoted(hookBinaryPath) + " --source claude-code";
}

JsonValue ClaudeHookInstaller::entry(std::string_view eventName, std::string_view invocation) {
  JsonValue hook = JsonValue::object();
  hook["type"] = "command";
  hook["command"] = std::string(invocation) + std::string(kEventOption) + std::string(eventName);
  // A blocking event needs the long limit, because its hook waits for an answer; with the short
  // one it would be cut off after 5.
  hook["timeout"] = ClaudeCodeHooks::isBlockingEvent(eventName) ? blockingTimeout : timeout;
  JsonValue group = JsonValue::object();
  group["matcher"] = "";
  group["hooks"] = JsonValue::array({hook});
  return group;
}

// One hook with a matching command is enough. A group of another shape, such as one whose "hooks"
// holds something other than objects, is not managed and so is kept by every edit.
bool ClaudeHookInstaller::isManaged(const JsonValue& group) {
  if (!group.is_object()) return false;
  auto entries = group.find("hooks");
  if (entries == group.end() || !isArrayOfObjects(*entries)) return false;
  return std::any_of(entries->begin(), entries->end(), [](const JsonValue& hook) {
    auto command = hook.find("command");
    if (command == hook.end() || !command->is_string()) return false;
    const std::string& text = command->get_ref<const std::string&>();
    return text.find(kSourceOption) != std::string::npos && HookCommandLine::hasProgramWord(text);
  });
}

void ClaudeHookInstaller::install(const std::string& hookBinaryPath) const {
  // The path becomes part of a JSON string, which must be UTF-8, so it is checked before the file
  // is read.
  HookCommandLine::requireUtf8Path(hookBinaryPath);
  JsonValue settings = ClaudeSettingsFile::read(configURL);
  const JsonValue* existing = hooksObject(settings);
  JsonValue hooks = existing ? *existing : JsonValue::object();
  const std::string call = invocation(hookBinaryPath);

  for (std::string_view event : events) {
    const std::string key(event);
    JsonValue groups = JsonValue::array();
    if (auto it = hooks.find(key); it != hooks.end()) {
      // Something the person put there that is not a list of groups: theirs to keep.
      if (!isArrayOfObjects(*it)) continue;
      // Earlier managed groups are dropped before the new one is added, so installing twice leaves
      // one group per event, carrying the newest path. The other groups keep their order and come
      // before ours.
      for (const JsonValue& group : *it) {
        if (!isManaged(group)) groups.push_back(group);
      }
    }
    groups.push_back(entry(event, call));
    hooks[key] = std::move(groups);
  }
  settings["hooks"] = std::move(hooks);
  // The headroom is worked out from the edited settings: hooks added here must not use up the room
  // that restoring the person's status line will need.
  ClaudeSettingsFile::write(configURL, settings, ClaudeStatusLineInstaller::restoreGrowth(settings));
}

// Completes an existing install and never starts one: without an installed command of the current
// program it returns an empty list and writes nothing.
std::vector<std::string> ClaudeHookInstaller::upgrade() const {
  JsonValue settings = ClaudeSettingsFile::read(configURL);
  const JsonValue* existing = hooksObject(settings);
  if (!existing) return {};
  const std::optional<std::string> call = installedInvocation(*existing);
  if (!call) return {};

  JsonValue hooks = *existing;
  std::vector<std::string> added;
  for (std::string_view event : events) {
    const std::string key(event);
    JsonValue groups = JsonValue::array();
    if (auto it = hooks.find(key); it != hooks.end()) {
      // Skips a value that is not a list of groups, and an event already served, also by a group
      // of the earlier program name; adding ours there would run two hooks for one event.
      if (!isArrayOfObjects(*it) || containsManagedGroup(*it)) continue;
      groups = *it;
    }
    // Reuses the installed invocation, so new entries run the same program path as the old ones.
    groups.push_back(entry(event, *call));
    hooks[key] = std::move(groups);
    added.push_back(key);
  }
  // Nothing was missing, so the file is not rewritten, not even to change its formatting.
  if (added.empty()) return {};
  settings["hooks"] = std::move(hooks);
  ClaudeSettingsFile::write(configURL, settings, ClaudeStatusLineInstaller::restoreGrowth(settings));
  return added;
}

HookInstallStatus ClaudeHookInstaller::status() const {
  try {
    const JsonValue settings = ClaudeSettingsFile::read(configURL);
    const JsonValue* hooks = hooksObject(settings);
    if (!hooks) return HookInstallStatus::NotInstalled{};
    // Looks at every member, not just those in `events`. One managed group is enough, so a partial
    // install also reads as installed; `upgrade` fills in the rest.
    for (const auto& [name, groups] : hooks->items()) {
      (void)name;
      if (isArrayOfObjects(groups) && containsManagedGroup(groups)) return HookInstallStatus::Installed{};
    }
  } catch (...) {
    // An unreadable or undecodable file holds no hooks we can vouch for.
  }
  return HookInstallStatus::NotInstalled{};
}

void ClaudeHookInstaller::uninstall() const {
  JsonValue settings = ClaudeSettingsFile::read(configURL);
  const JsonValue* existing = hooksObject(settings);
  if (!existing) return;

  // Changes go to a copy because the loop below walks the original; erasing from the object being
  // walked would invalidate its iterator.
  JsonValue hooks = *existing;
  bool removed = false;
  // Goes through all members instead of `events`, so that managed groups under other event names
  // are removed as well.
  for (const auto& [name, groups] : existing->items()) {
    if (!isArrayOfObjects(groups)) continue;
    JsonValue kept = JsonValue::array();
    for (const JsonValue& group : groups) {
      if (!isManaged(group)) kept.push_back(group);
    }
    // Nothing of ours was here. This also keeps an event list that was already empty: 0 kept of 0
    // groups is no change.
    if (kept.size() == groups.size()) continue;
    removed = true;
    if (kept.empty()) {
      hooks.erase(name);
    } else {
      hooks[name] = std::move(kept);
    }
  }
  if (!removed) return;
  if (hooks.empty()) {
    settings.erase("hooks");
  } else {
    settings["hooks"] = std::move(hooks);
  }
  // No headroom is asked for: this edit only takes entries out, and a demand for spare room could
  // block the removal.
  ClaudeSettingsFile::write(configURL, settings);
}

}  // namespace vantrel
