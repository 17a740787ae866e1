#pragma once
// The support report as plain text, and its health: one row per fact, fault
// or unknown, with the settings page that fixes a fault, and a summary
// sentence for a healthy Mac.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Shell/Records/DiagnosticsReport.hpp"

namespace vantrel {

namespace DiagnosticsFormatter {
inline constexpr std::string_view header = "Vantrel diagnostics";
// The header, then one line per row: two spaces, the title padded to the
// widest title, two spaces, the value; joined by line feeds, none at the end.
// English only.
std::string text(const DiagnosticsReport& report);
}  // namespace DiagnosticsFormatter

struct DiagnosticsHealth {
  enum class Severity { fact, fault, unknown };
  // The settings page that can fix a fault.
  enum class Remedy { agentsSettings, permissionsSettings, updateSettings };

  struct Row {
    std::string title;  // also the row's identity
    std::string detail;
    Severity severity = Severity::fact;
    std::optional<Remedy> remedy{};
    bool operator==(const Row&) const = default;
  };

  std::vector<Row> rows;

  // Hooks, permissions, the updater and, when on, secure input, in that order.
  static DiagnosticsHealth from(const DiagnosticsReport& report);

  std::vector<Row> faults() const;
  bool isHealthy() const;
  // "Everything checked out." without unknown rows; else the unknown rows as
  // "title: detail" joined by "; ", then ". That is not a problem." (one),
  // ". Neither is a problem." (two) or ". None of these is a problem.".
  std::string healthySummary() const;

  bool operator==(const DiagnosticsHealth&) const = default;
};

}  // namespace vantrel
