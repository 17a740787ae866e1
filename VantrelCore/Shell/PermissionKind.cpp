/*
 * Maps each permission to the names that macOS and tccutil use for it, and picks the texts for
 * repairing it. A repair runs from the question and explanation, through the reset command, to the
 * text of afterFix. Three yes-or-no functions (administrator, reopen, dialog) choose between the
 * wordings, so a changed answer there also changes what the person is told. Nothing is stored, and
 * resetCommand only builds the arguments; running them is left to the caller.
 */
#include "VantrelCore/Shell/PermissionKind.hpp"

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel::PermissionKinds {

std::string_view rawValue(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::screenRecording: return "screenRecording";
    case PermissionKind::accessibility: return "accessibility";
    case PermissionKind::inputMonitoring: return "inputMonitoring";
    case PermissionKind::microphone: return "microphone";
    case PermissionKind::calendar: return "calendar";
  }
  // Reached only for a value outside the enum.
  return "screenRecording";
}

// Put in place of %@ in the sentences below, so the person reads the name to look for in System
// Settings.
std::string systemName(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::screenRecording: return Localized::text("Screen & System Audio Recording");
    case PermissionKind::accessibility: return Localized::text("Accessibility");
    case PermissionKind::inputMonitoring: return Localized::text("Input Monitoring");
    case PermissionKind::microphone: return Localized::text("Microphone");
    case PermissionKind::calendar: return Localized::text("Calendars");
  }
  return {};
}

// Kept apart from settingsAnchor because neither follows from the other: calendar is "Calendar"
// here but "Privacy_Calendars" there.
std::string_view service(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::screenRecording: return "ScreenCapture";
    case PermissionKind::accessibility: return "Accessibility";
    case PermissionKind::inputMonitoring: return "ListenEvent";
    case PermissionKind::microphone: return "Microphone";
    case PermissionKind::calendar: return "Calendar";
  }
  return "";
}

std::string_view settingsAnchor(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::screenRecording: return "Privacy_ScreenCapture";
    case PermissionKind::accessibility: return "Privacy_Accessibility";
    case PermissionKind::inputMonitoring: return "Privacy_ListenEvent";
    case PermissionKind::microphone: return "Privacy_Microphone";
    case PermissionKind::calendar: return "Privacy_Calendars";
  }
  return "";
}

// Passes on the result of the parse as it is, so a caller has to handle an absent URL.
std::optional<Url> settingsURL(PermissionKind kind) {
  return Url::parse("x-apple.systempreferences:com.apple.preference.security?" + std::string(settingsAnchor(kind)));
}

// Decides whether fixExplanation mentions the password.
bool needsAdministrator(PermissionKind kind) {
  return kind == PermissionKind::screenRecording || kind == PermissionKind::accessibility;
}

bool needsReopen(PermissionKind kind) { return kind == PermissionKind::screenRecording; }

bool asksWithADialog(PermissionKind kind) {
  return kind == PermissionKind::microphone || kind == PermissionKind::calendar;
}

// Compares ASCII ranges directly, because std::isalnum depends on the locale and is undefined for
// negative char values. "com.example.app" passes, while "com.example app" fails at the space.
bool isPlainBundleIdentifier(std::string_view identifier) {
  // A leading "-" would be read by tccutil as one of its options.
  if (identifier.empty() || identifier.front() == '-') return false;
  for (const char c : identifier) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-';
    if (!plain) return false;
  }
  return true;
}

// Each element is one whole argument, so nothing needs quoting. For microphone and
// "com.example.app" the list is "tccutil", "reset", "Microphone", "com.example.app".
std::optional<std::vector<std::string>> resetCommand(PermissionKind kind, std::string_view bundleIdentifier) {
  if (!isPlainBundleIdentifier(bundleIdentifier)) return std::nullopt;
  return std::vector<std::string>{"tccutil", "reset", std::string(service(kind)), std::string(bundleIdentifier)};
}

// The wording is the same for each permission, so the kind is left unnamed; taking it keeps the
// signature like that of the other texts.
std::string fixQuestion(PermissionKind) {
  return Localized::text("Already switched on for Vantrel in System Settings, and still not allowed here?");
}

std::string fixQuestionAgain(PermissionKind kind) {
  return Localized::format("%@ also switched on and still not allowed?", {systemName(kind)});
}

std::string fixExplanation(PermissionKind kind) {
  // Both texts are complete, not one with a sentence added, so each is looked up as a whole. A
  // change to the shared part has to be made in both.
  if (needsAdministrator(kind)) {
    return Localized::text(
        "macOS may be holding an old approval from an earlier version of Vantrel. Fix clears Vantrel's record "
        "only, and nothing else's. macOS asks for your Mac's password.");
  }
  return Localized::text(
      "macOS may be holding an old approval from an earlier version of Vantrel. Fix clears Vantrel's record only, "
      "and nothing else's.");
}

// No kind is in both groups, so the order of the two tests does not matter. Microphone and
// calendar get the dialog text, screen recording the reopen text, and accessibility and input
// monitoring fall through to the last.
std::string afterFix(PermissionKind kind) {
  if (asksWithADialog(kind)) return Localized::text("Done. Press Allow and macOS asks you once more.");
  if (needsReopen(kind)) {
    return Localized::text(
        "Done. In the list that opened, switch Vantrel on again, or add it with + if it is gone. Then choose Quit "
        "& Reopen.");
  }
  return Localized::text("Done. In the list that opened, switch Vantrel on again, or add it with + if it is gone.");
}

std::string oldApprovalSentence(PermissionKind kind) {
  return Localized::format(
      "macOS still has the old approval from an earlier version of Vantrel, so %@ looks on but doesn't work.",
      {systemName(kind)});
}

std::string oldApprovalSteps(PermissionKind kind) {
  return Localized::format(
      "Fix removes it and opens %@ in System Settings: switch Vantrel on there, or add it with + if it isn't "
      "listed, then quit and reopen Vantrel. If that doesn't take, select Vantrel in the list, remove it with "
      "\u2013, and add it back with +.",
      {systemName(kind)});
}

}  // namespace vantrel::PermissionKinds
