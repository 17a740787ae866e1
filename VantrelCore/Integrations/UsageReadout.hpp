#pragma once
// The Claude usage readout: keeping the status-line link installed as the
// person wishes and telling whether it still works, how fresh the cached
// figures are, and every text shown or spoken around the readout.
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "VantrelCore/Integrations/ClaudeHookInstaller.hpp"
#include "VantrelCore/Integrations/ClaudeStatusLineInstaller.hpp"
#include "VantrelCore/Agents/HookInstallStatus.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

// The link's state.
enum class UsageConnectionState {
  connected,     // hooks and status line installed
  replaced,      // hooks installed, but another tool took over the status line
  hooksMissing,  // this system's hooks are not installed
};

// What a sync did.
struct UsageConnectionChange {
  struct None {
    bool operator==(const None&) const = default;
  };
  struct Connected {
    bool operator==(const Connected&) const = default;
  };
  struct Disconnected {
    bool operator==(const Disconnected&) const = default;
  };
  struct Failed {
    std::string text;  // the reason, shown to the person
    bool operator==(const Failed&) const = default;
  };

  std::variant<None, Connected, Disconnected, Failed> value = None{};

  UsageConnectionChange() = default;
  UsageConnectionChange(None v) : value(v) {}
  UsageConnectionChange(Connected v) : value(v) {}
  UsageConnectionChange(Disconnected v) : value(v) {}
  UsageConnectionChange(Failed v) : value(std::move(v)) {}

  bool operator==(const UsageConnectionChange&) const = default;
};

namespace UsageConnectionText {
// "Vantrel can't find its hook binary."
std::string missingBinary();
// The description of an installer's error, for the person.
std::string describe(const std::exception& error);
std::string describeUnknown();
}  // namespace UsageConnectionText

// The two installers that work on the same Claude Code settings file. What it
// asks of them:
//   hooks.status()                 -> HookInstallStatus (never throws)
//   statusLine.isInstalled()       -> bool (never throws)
//   statusLine.install(path)       may throw
//   statusLine.uninstall()         may throw (puts back the earlier command)
template <class StatusLineInstaller, class HookInstaller>
struct BasicUsageConnection {
  using State = UsageConnectionState;
  using Change = UsageConnectionChange;

  StatusLineInstaller statusLine;
  HookInstaller hooks;

  State state() {
    if (!HookInstallStatus(hooks.status()).isInstalled()) return State::hooksMissing;
    return statusLine.isInstalled() ? State::connected : State::replaced;
  }

  // Installs or removes the status-line command as the person wishes; the
  // status line is managed only while this system's hooks are installed. A
  // status line that another tool replaced counts as not installed, so a
  // wish for usage installs ours again, chaining the other tool's command.
  Change sync(bool wantsUsage, const std::optional<std::string>& bridgeBinaryPath) {
    if (!HookInstallStatus(hooks.status()).isInstalled()) return Change::None{};
    const bool installed = statusLine.isInstalled();
    if (wantsUsage) {
      if (installed) return Change::None{};
      if (!bridgeBinaryPath) return Change::Failed{UsageConnectionText::missingBinary()};
      return attempt([&] { statusLine.install(*bridgeBinaryPath); }, Change::Connected{});
    }
    if (!installed) return Change::None{};
    return attempt([&] { statusLine.uninstall(); }, Change::Disconnected{});
  }

 private:
  template <class F>
  static Change attempt(F&& step, Change success) {
    try {
      step();
      return success;
    } catch (const std::exception& error) {
      return Change::Failed{UsageConnectionText::describe(error)};
    } catch (...) {
      return Change::Failed{UsageConnectionText::describeUnknown()};
    }
  }
};

// The usage link on Claude Code's real settings file.
using UsageConnection = BasicUsageConnection<ClaudeStatusLineInstaller, ClaudeHookInstaller>;

// Both installers on `settingsURL` (absent: ".claude/settings.json" in the
// home folder).
inline UsageConnection makeUsageConnection(const std::optional<std::filesystem::path>& settingsURL = std::nullopt) {
  return UsageConnection{ClaudeStatusLineInstaller(settingsURL), ClaudeHookInstaller(settingsURL)};
}

namespace UsageReadout {

// Figures older than this are shown as old.
inline constexpr double staleAfter = 1800;
// Figures this old or older are not shown at all.
inline constexpr double trustWindow = 43200;

struct Freshness {
  struct None {
    bool operator==(const None&) const = default;
  };
  struct Current {
    bool operator==(const Current&) const = default;
  };
  struct Old {
    std::string age;  // "42 min ago"
    bool operator==(const Old&) const = default;
  };

  std::variant<None, Current, Old> value = None{};

  Freshness() = default;
  Freshness(None v) : value(v) {}
  Freshness(Current v) : value(v) {}
  Freshness(Old v) : value(std::move(v)) {}

  bool operator==(const Freshness&) const = default;
};

// How fresh figures captured at `capturedAt` are at `now`.
Freshness freshness(std::optional<Date> capturedAt, Date now);

// Help for current figures (looked up once per process).
const std::string& currentHelp();
// Help for old figures, with the age phrase.
std::string oldHelp(const std::string& age);
// "Claude usage: 5-hour limit 42% used, weekly limit 7% used, as of 3 min ago".
std::string spoken(std::optional<long long> fiveHour, std::optional<long long> weekly,
                   const std::optional<std::string>& age);
// Shown when another tool replaced the link (looked up once per process).
const std::string& stoppedSentence();
// The caption of the button that puts the link back (looked up once per process).
const std::string& restoreButton();

// Show the stopped sentence: only when wanted and the link was replaced.
bool showsStopped(bool wanted, UsageConnectionState connection);
// Show the usage line: only when wanted and nothing else waits for the person.
bool showsLine(bool wanted, bool somethingWaits);

}  // namespace UsageReadout

}  // namespace vantrel
