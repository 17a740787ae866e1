/*
 * Sorts agents by hook status, words the sentences about them and about a failed terminal jump,
 * and settles whether agents are shown. The constructors and basis() reduce their input to two
 * lists or a variant, which the const methods then read without changing it.
 */
#include "VantrelCore/Sessions/AgentsConnection.hpp"

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

AgentsConnection::AgentsConnection(const std::vector<Link>& links) {
  for (const Link& link : links) {
    // An agent that is neither installed nor in conflict lands in no list. Blocked agents keep the
    // whole link, so the settings path stays available.
    if (link.status.isInstalled()) {
      connected.push_back(link.name);
    } else if (link.status.isConflict()) {
      blocked.push_back(link);
    }
  }
}

bool AgentsConnection::isNothingConnected() const { return connected.empty() && blocked.empty(); }

std::string AgentsConnection::names(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  if (names.size() == 1) return names.front();
  std::string head;
  // Stops before the last name, which the format joins on: for A, B, C, D the head becomes "A, B,
  // C" and the result "A, B, C and D".
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    if (i > 0) head += ", ";
    head += names[i];
  }
  return Localized::format("%@ and %@", {head, names.back()});
}

std::string AgentsConnection::emptyLine() const {
  const std::string phrase = names(connected);
  if (connected.size() == 1) {
    return Localized::format(
        "%@ is connected. Start it in any terminal and it shows up here, with anything it asks.", {phrase});
  }
  return Localized::format(
      "%@ are connected. Start either in any terminal and it shows up here, with anything it asks.", {phrase});
}

std::string AgentsConnection::blockedSentence(const Link& link) {
  return Localized::format(
      "%@ can't connect yet. Its settings file already has Vantrel lines that Vantrel didn't add, so it "
      "leaves them alone. Delete those lines, then connect again.",
      {link.name});
}

TerminalTrouble::TerminalTrouble(int appleScriptCode, std::string app) {
  // Every other code, 0 included, becomes DidNotOpen.
  if (appleScriptCode == notPermittedCode) {
    value = NotAllowed{std::move(app)};
  } else {
    value = DidNotOpen{std::move(app)};
  }
}

std::string TerminalTrouble::sentence() const {
  if (const auto* notAllowed = std::get_if<NotAllowed>(&value)) {
    return Localized::format(
        "Vantrel isn't allowed to control %@. Allow it under Automation in System Settings, then try again.",
        {notAllowed->app});
  }
  // std::get throws on the wrong alternative, so a third one in the variant would need its own
  // branch above.
  return Localized::format("%@ didn't respond, so nothing opened. Check it's working, then try again.",
                           {std::get<DidNotOpen>(value).app});
}

bool TerminalTrouble::opensAutomationSettings() const { return std::holds_alternative<NotAllowed>(value); }

namespace AgentsPresence {

bool Basis::showsAgents() const {
  if (const auto* chosen = std::get_if<Chosen>(&value)) return chosen->value;
  return std::holds_alternative<HooksInstalled>(value);
}

bool Basis::isDerived() const { return !std::holds_alternative<Chosen>(value); }

Basis basis(std::optional<bool> choice, const std::vector<HookInstallStatus>& hookStatuses) {
  // A choice of false is still a choice: the hooks count only when none was made.
  if (choice) return Basis{Basis::Chosen{*choice}};
  for (const HookInstallStatus& status : hookStatuses) {
    // One status other than not installed is enough, so a conflict counts too. An empty list falls
    // through to NoHooksInstalled.
    if (!status.isNotInstalled()) return Basis{Basis::HooksInstalled{}};
  }
  return Basis{Basis::NoHooksInstalled{}};
}

bool resolve(std::optional<bool> choice, const std::vector<HookInstallStatus>& hookStatuses) {
  return basis(choice, hookStatuses).showsAgents();
}

}  // namespace AgentsPresence

}  // namespace vantrel
