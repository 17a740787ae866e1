/*
 * Turns one DiagnosticsReport into two results: an English block of plain text, and a list of
 * health rows that can be queried. The text side collects title and value pairs first and pads
 * them afterwards, since the column width depends on the widest title. The health side gives each
 * hook, each permission and the updater a severity while it builds the rows. The queries at the
 * end look at that severity alone, so the choice made in from decides what counts as a fault.
 * Nothing is kept between calls, and the report is only read.
 */
#include "VantrelCore/Shell/Diagnostics.hpp"

#include <algorithm>
#include <utility>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace DiagnosticsFormatter {

namespace {

// A middle dot with a space on each side. It separates the parts inside one value, where commas
// already separate widget names.
constexpr std::string_view kDot = " \u00b7 ";

// With hardware "M", a notch and 2 displays the value is "M · notch yes · 2 displays". Only a
// count of exactly 1 takes the singular, so 0 reads "0 displays".
std::string machineLine(const DiagnosticsReport& report) {
  const std::string displays =
      report.displayCount == 1 ? std::string("1 display") : std::to_string(report.displayCount) + " displays";
  return report.hardware + std::string(kDot) + (report.hasNotch ? "notch yes" : "notch no") + std::string(kDot) +
         displays;
}

// Names keep the report's order within each group. A on and B off gives "A · off: B", and B off
// alone gives "none on · off: B". Plain "none" is left for an empty list, so it means there are no
// widgets, not that they are all off.
std::string widgetLine(const std::vector<DiagnosticsReport::WidgetState>& widgets) {
  std::vector<std::string> on;
  std::vector<std::string> off;
  for (const auto& widget : widgets) (widget.isEnabled ? on : off).push_back(widget.name);
  if (!off.empty()) {
    return (on.empty() ? std::string("none on") : Text::join(on, ", ")) + std::string(kDot) + "off: " +
           Text::join(off, ", ");
  }
  return on.empty() ? std::string("none") : Text::join(on, ", ");
}

}  // namespace

std::string text(const DiagnosticsReport& report) {
  // Pairs in a vector, because the order of insertion is the order of the lines.
  std::vector<std::pair<std::string, std::string>> rows;
  rows.emplace_back("Version", report.version);
  rows.emplace_back("macOS", report.macOS);
  rows.emplace_back("Mac", machineLine(report));
  std::vector<std::string> permissions;
  for (const auto& permission : report.permissions) {
    permissions.push_back(permission.name + " " + std::string(DiagnosticsReport::label(permission.state)));
  }
  rows.emplace_back("Permissions", permissions.empty() ? std::string("none") : Text::join(permissions, kDot));
  std::vector<std::string> hooks;
  for (const auto& hook : report.hooks) {
    hooks.push_back(hook.agent + " " + std::string(DiagnosticsReport::label(hook.state)));
  }
  rows.emplace_back("Hooks", hooks.empty() ? std::string("none") : Text::join(hooks, kDot));
  rows.emplace_back("Updater", DiagnosticsReport::label(report.updater));
  rows.emplace_back("Widgets", widgetLine(report.widgets));
  // The one row that can be absent: with secure input off there is no line for it, not even an
  // "off".
  if (report.secureInput.isOn()) rows.emplace_back("Secure input", DiagnosticsReport::label(report.secureInput));

  // Measured after the last row is added. Without secure input the widest title is "Permissions"
  // at 11 characters, so "Mac" gets 8 spaces of padding and then the fixed 2; with "Secure input"
  // the width is 12.
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, Text::characterCount(row.first));
  std::string out(header);
  for (const auto& [title, value] : rows) {
    // The subtraction is unsigned but cannot wrap, because width is the maximum over these same
    // titles. Putting the line feed before each row leaves none at the end.
    out += "\n  " + title + std::string(width - Text::characterCount(title), ' ') + "  " + value;
  }
  return out;
}

}  // namespace DiagnosticsFormatter

DiagnosticsHealth DiagnosticsHealth::from(const DiagnosticsReport& report) {
  using State = DiagnosticsReport::PermissionState;
  DiagnosticsHealth health;
  for (const auto& hook : report.hooks) {
    // There is no default: a hook state without a case here would add no row at all. Of the three,
    // conflict is the one that counts as a fault and carries a remedy.
    switch (hook.state) {
      case DiagnosticsReport::HookState::installed:
        health.rows.push_back({hook.agent, Localized::text("connected"), Severity::fact, std::nullopt});
        break;
      case DiagnosticsReport::HookState::notInstalled:
        health.rows.push_back({hook.agent, Localized::text("not connected"), Severity::unknown, std::nullopt});
        break;
      case DiagnosticsReport::HookState::conflict:
        health.rows.push_back({hook.agent, Localized::text("needs a hand"), Severity::fault, Remedy::agentsSettings});
        break;
    }
  }
  for (const auto& permission : report.permissions) {
    // Starts as a fact without a remedy, and the switch changes that where needed. A state without
    // a case would therefore pass as a fact.
    Row row{permission.name, std::string(DiagnosticsReport::label(permission.state)), Severity::fact, std::nullopt};
    switch (permission.state) {
      case State::allowed: break;
      case State::notAllowed:
      case State::restricted:
      case State::notWorking:
        row.severity = Severity::fault;
        row.remedy = Remedy::permissionsSettings;
        break;
      // Permissions macOS has yet to ask about are unknown, not faults, so they get no remedy and
      // turn up in healthySummary instead of faults.
      case State::notAsked:
      case State::asksOnFirstUse: row.severity = Severity::unknown; break;
    }
    health.rows.push_back(std::move(row));
  }
  // The updater row is never a fault. Configured stays a fact whether automatic checks are on or
  // off, and the other two states are unknown.
  Row updates{Localized::text("Updates"), {}, Severity::fact, std::nullopt};
  if (const auto* configured = std::get_if<DiagnosticsReport::UpdaterState::Configured>(&report.updater.value)) {
    updates.detail = configured->automaticChecks ? Localized::text("checks automatically")
                                                 : Localized::text("checks when you ask");
  } else if (std::holds_alternative<DiagnosticsReport::UpdaterState::NotBundled>(report.updater.value)) {
    updates.detail = Localized::text("running from source");
    updates.severity = Severity::unknown;
  } else {
    updates.detail = Localized::text("not configured in this build");
    updates.severity = Severity::unknown;
  }
  health.rows.push_back(std::move(updates));
  // Added only while secure input is on, and as unknown, so it does not make isHealthy false. The
  // holder is optional, and the second wording covers a holder that could not be named.
  if (const auto* on = std::get_if<DiagnosticsReport::SecureInputState::On>(&report.secureInput.value)) {
    const std::string detail =
        on->holder ? Localized::format("on \u2014 %@ is hiding key presses, so a chord cannot cancel a hold",
                                       {*on->holder})
                   : Localized::text("on \u2014 another app is hiding key presses, so a chord cannot cancel a hold");
    health.rows.push_back({Localized::text("Secure input"), detail, Severity::unknown, std::nullopt});
  }
  return health;
}

// Returns copies in row order; the result is empty exactly when isHealthy is true.
std::vector<DiagnosticsHealth::Row> DiagnosticsHealth::faults() const {
  std::vector<Row> out;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(out),
               [](const Row& row) { return row.severity == Severity::fault; });
  return out;
}

bool DiagnosticsHealth::isHealthy() const {
  return std::none_of(rows.begin(), rows.end(), [](const Row& row) { return row.severity == Severity::fault; });
}

// Collects unknown rows only and passes over faults without a word, so the sentence suits a report
// for which isHealthy is true. One unknown row "Updates" gives "Updates: running from source. That
// is not a problem."
std::string DiagnosticsHealth::healthySummary() const {
  std::vector<std::string> unknown;
  for (const auto& row : rows) {
    if (row.severity == Severity::unknown) unknown.push_back(row.title + ": " + row.detail);
  }
  if (unknown.empty()) return Localized::text("Everything checked out.");
  const std::string list = Text::join(unknown, "; ");
  // Each count has a whole format string of its own, so a translation can reword the full
  // sentence. The list is not empty here, so the last form means three or more.
  if (unknown.size() == 1) return Localized::format("%@. That is not a problem.", {list});
  if (unknown.size() == 2) return Localized::format("%@. Neither is a problem.", {list});
  return Localized::format("%@. None of these is a problem.", {list});
}

}  // namespace vantrel
