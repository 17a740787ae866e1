/*
 * Checks the two views made from one DiagnosticsReport: the plain text of DiagnosticsFormatter and
 * the rows of DiagnosticsHealth. Tests start from the same bare report and change only the fields
 * they are about. In the health view the severity of each row decides whether the report is
 * healthy, which rows count as faults and what the summary says.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Shell/Diagnostics.hpp"

namespace vantrel {
namespace {

using P = DiagnosticsReport::PermissionState;
using H = DiagnosticsReport::HookState;
using Severity = DiagnosticsHealth::Severity;

// Permissions, hooks, widgets, the updater and secure input keep their defaults. The tests below
// rely on that for "none", for "not configured in this build" and for the absence of a secure
// input line. The values set here appear word for word in the expected texts.
DiagnosticsReport bareReport() {
  DiagnosticsReport report;
  report.version = "1.3.5 (210)";
  report.macOS = "26.1";
  report.hardware = "Mac16,1";
  report.hasNotch = true;
  report.displayCount = 2;
  return report;
}

// The longest label, "Permissions", has eleven characters, and two spaces follow the column.
// "Version" has seven, so six spaces stand between it and its value.
TEST(DiagnosticsFormatterTest, BareReportPadsToElevenCharacters) {
  EXPECT_EQ(DiagnosticsFormatter::text(bareReport()),
            "Vantrel diagnostics\n"
            "  Version      1.3.5 (210)\n"
            "  macOS        26.1\n"
            "  Mac          Mac16,1 \u00b7 notch yes \u00b7 2 displays\n"
            "  Permissions  none\n"
            "  Hooks        none\n"
            "  Updater      not configured in this build\n"
            "  Widgets      none");
}

// "Secure input" has twelve characters, so each value moves one place to the right compared with
// the bare report. The column width therefore depends on which lines are present.
TEST(DiagnosticsFormatterTest, FullReportWithSecureInputWidensTheColumn) {
  DiagnosticsReport report = bareReport();
  report.hasNotch = false;
  report.displayCount = 1;
  report.permissions = {{"Microphone", P::allowed}, {"Accessibility", P::notWorking}};
  report.hooks = {{"Claude Code", H::installed}, {"Codex", H::conflict}};
  report.updater = DiagnosticsReport::UpdaterState::Configured{false};
  report.widgets = {{"Agents", true}, {"Clips", false}, {"Shelf", true}, {"Next call", false}};
  // On without a name stands for an unknown app, and the line must say so instead of leaving a
  // gap.
  report.secureInput = DiagnosticsReport::SecureInputState::On{};
  EXPECT_EQ(DiagnosticsFormatter::text(report),
            "Vantrel diagnostics\n"
            "  Version       1.3.5 (210)\n"
            "  macOS         26.1\n"
            "  Mac           Mac16,1 \u00b7 notch no \u00b7 1 display\n"
            "  Permissions   Microphone allowed \u00b7 Accessibility on, but not working\n"
            "  Hooks         Claude Code installed \u00b7 Codex conflict\n"
            "  Updater       configured, automatic checks off\n"
            "  Widgets       Agents, Shelf \u00b7 off: Clips, Next call\n"
            "  Secure input  ON, held by an app that could not be identified \u2014 key chords are invisible to the "
            "hold monitor");
}

TEST(DiagnosticsFormatterTest, WidgetAndDisplayLines) {
  struct Case {
    std::vector<DiagnosticsReport::WidgetState> widgets;
    int displays;
    std::string widgetLine;
    std::string displayText;
  };
  // The two ends of the widget line: with none on it starts with "none on", and with all on the
  // "off:" part disappears. Zero displays takes the plural, while the full report above has the
  // singular "1 display".
  const std::vector<Case> cases = {
      {{{"A", false}, {"B", false}}, 0, "none on \u00b7 off: A, B", "0 displays"},
      {{{"A", true}, {"B", true}}, 3, "A, B", "3 displays"},
  };
  for (const auto& c : cases) {
    DiagnosticsReport report = bareReport();
    report.widgets = c.widgets;
    report.displayCount = c.displays;
    const std::string text = DiagnosticsFormatter::text(report);
    EXPECT_NE(text.find("  Widgets      " + c.widgetLine), std::string::npos) << text;
    EXPECT_NE(text.find("notch yes \u00b7 " + c.displayText + "\n"), std::string::npos) << text;
  }
}

TEST(DiagnosticsHealthTest, BareReportIsHealthyWithOneUnknownRow) {
  const auto health = DiagnosticsHealth::from(bareReport());
  ASSERT_EQ(health.rows.size(), 1u);
  EXPECT_EQ(health.rows[0], (DiagnosticsHealth::Row{"Updates", "not configured in this build", Severity::unknown}));
  // An unknown row does not make the report unhealthy. It only appears in the summary, here with
  // "That" because there is just one.
  EXPECT_TRUE(health.isHealthy());
  EXPECT_EQ(health.healthySummary(), "Updates: not configured in this build. That is not a problem.");
}

TEST(DiagnosticsHealthTest, RowsInOrderWithFaultsAndRemedies) {
  DiagnosticsReport report = bareReport();
  report.hooks = {{"Claude Code", H::notInstalled}, {"Codex", H::conflict}};
  report.permissions = {{"Microphone", P::asksOnFirstUse}, {"Accessibility", P::restricted}, {"Input", P::allowed}};
  report.updater = DiagnosticsReport::UpdaterState::Configured{true};
  report.secureInput = DiagnosticsReport::SecureInputState::On{"1Password"};
  const auto health = DiagnosticsHealth::from(report);
  using R = DiagnosticsHealth::Remedy;
  // Rows come out as hooks, permissions, updates and secure input, each list in the report's own
  // order. Only the two faults carry a remedy, and it depends on where the fault lies: a hook
  // conflict leads to the agents settings, a restricted permission to the permissions settings.
  const std::vector<DiagnosticsHealth::Row> expected = {
      {"Claude Code", "not connected", Severity::unknown},
      {"Codex", "needs a hand", Severity::fault, R::agentsSettings},
      {"Microphone", "asks on first use", Severity::unknown},
      {"Accessibility", "restricted", Severity::fault, R::permissionsSettings},
      {"Input", "allowed", Severity::fact},
      {"Updates", "checks automatically", Severity::fact},
      {"Secure input", "on \u2014 1Password is hiding key presses, so a chord cannot cancel a hold", Severity::unknown},
  };
  EXPECT_EQ(health.rows, expected);
  EXPECT_FALSE(health.isHealthy());
  EXPECT_EQ(health.faults().size(), 2u);
  // The summary lists the three unknown rows and leaves out facts and faults. On its own it
  // doesn't reveal that this report is unhealthy, so isHealthy or faults has to be consulted as
  // well.
  EXPECT_EQ(health.healthySummary(),
            "Claude Code: not connected; Microphone: asks on first use; Secure input: on \u2014 1Password is hiding "
            "key presses, so a chord cannot cancel a hold. None of these is a problem.");
}

// The closing words follow the number of unknown rows: none gives "Everything checked out.", two
// give "Neither is a problem.", and the tests above cover one and three. The Updates row is a fact
// here and is not counted.
TEST(DiagnosticsHealthTest, SummaryWordsByTheNumberOfUnknownRows) {
  DiagnosticsReport report = bareReport();
  report.updater = DiagnosticsReport::UpdaterState::Configured{true};
  EXPECT_EQ(DiagnosticsHealth::from(report).healthySummary(), "Everything checked out.");
  report.hooks = {{"Codex", H::notInstalled}};
  report.permissions = {{"Camera", P::asksOnFirstUse}};
  EXPECT_EQ(DiagnosticsHealth::from(report).healthySummary(),
            "Codex: not connected; Camera: asks on first use. Neither is a problem.");
  // A permission that was not asked for yet is no fault either, so the report stays healthy.
  report.permissions = {{"Microphone", P::notAsked}};
  EXPECT_TRUE(DiagnosticsHealth::from(report).isHealthy());
}

}  // namespace
}  // namespace vantrel
