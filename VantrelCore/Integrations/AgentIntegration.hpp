#pragma once
// How a coding agent plugs into the bridge. An AgentIntegration turns the
// agent's raw hook JSON into agent events (the hook program itself writes a
// directive back as the agent's hook output: Transport/AgentHooks); a
// HookInstaller writes, checks, upgrades and removes this system's hook
// entries in the agent's configuration file.
// Both are interfaces held behind pointers; the concrete ones are stateless
// or hold only a file location, so they are safe to share between threads.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Agents/AgentEvent.hpp"
#include "VantrelCore/Integrations/HookContext.hpp"
#include "VantrelCore/Agents/HookInstallStatus.hpp"

namespace vantrel {

// Writes, checks, upgrades and removes the managed hook entries in one
// agent's configuration file. Failures of install, uninstall and upgrade are
// thrown (any std::exception; its what() is the text shown to the person).
class HookInstaller {
 public:
  virtual ~HookInstaller() = default;

  // The configuration file's path.
  virtual std::string configPath() const = 0;
  // Writes the managed entries that run the hook program at `hookBinaryPath`.
  virtual void install(const std::string& hookBinaryPath) const = 0;
  // Never throws: an unreadable file is `notInstalled`.
  virtual HookInstallStatus status() const = 0;
  // Removes the managed entries and nothing else.
  virtual void uninstall() const = 0;
  // Adds the managed entries that an earlier install lacks and returns the
  // hook event names added, in the installer's event order. The default adds
  // nothing.
  virtual std::vector<std::string> upgrade() const;
};

// One coding agent's side of the bridge.
class AgentIntegration {
 public:
  virtual ~AgentIntegration() = default;

  virtual AgentKind kind() const = 0;
  // The hook source word: what the hook program sends after `--source`.
  virtual std::string source() const = 0;
  // The agent events one hook payload stands for, in order. Throws
  // DecodingError when the payload cannot be read as JSON.
  virtual std::vector<AgentEvent> decodeEvents(std::string_view payload, const HookContext& context) const = 0;
  // Whether a process command line is this agent's. Default: false.
  virtual bool matchesProcess(std::string_view command) const;
  // The installer for the agent's configuration file at its default place; a
  // new value on every call.
  virtual std::unique_ptr<HookInstaller> installer() const = 0;

  // A command line's words between single spaces, empty pieces dropped (tabs
  // and other white space do not split): how processes are matched and how
  // the status line's own command is read.
  static std::vector<std::string_view> commandWords(std::string_view command);

 protected:
  // For matchesProcess: a runtime that starts an agent's script given as its
  // next word ("node", "bun", "deno").
  static bool isLauncher(std::string_view baseName);
};

// Runs the upgrade of several installers in one pass, reporting per agent.
struct HookUpgrade {
  struct Outcome {
    AgentKind agent = AgentKind::unknown;
    std::vector<std::string> added;      // hook event names the upgrade added
    std::optional<std::string> failure;  // the error's text when the upgrade threw
    bool operator==(const Outcome&) const = default;
  };
  struct Entry {
    AgentKind agent = AgentKind::unknown;
    std::shared_ptr<const HookInstaller> installer;
  };

  // One outcome per entry, in order; one entry's failure does not stop the others.
  static std::vector<Outcome> run(const std::vector<Entry>& entries);
};

}  // namespace vantrel
