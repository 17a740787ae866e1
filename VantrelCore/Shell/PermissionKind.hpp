#pragma once
// Repair of a privacy permission that System Settings shows as on but that
// does not work, because macOS still holds the approval of an earlier
// version of the app: where its list is in System Settings, the command that
// clears this app's record, and the texts that walk the person through it.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Url.hpp"

namespace vantrel {

// The raw value is the case name.
enum class PermissionKind { screenRecording, accessibility, inputMonitoring, microphone, calendar };

namespace PermissionKinds {
inline constexpr std::array<PermissionKind, 5> all = {PermissionKind::screenRecording, PermissionKind::accessibility,
                                                      PermissionKind::inputMonitoring, PermissionKind::microphone,
                                                      PermissionKind::calendar};
std::string_view rawValue(PermissionKind kind);
// The name System Settings shows ("Screen & System Audio Recording"), localised.
std::string systemName(PermissionKind kind);
// The privacy service that `tccutil` takes ("ScreenCapture", "ListenEvent").
std::string_view service(PermissionKind kind);
// The anchor of the permission's list in Privacy & Security ("Privacy_Microphone").
std::string_view settingsAnchor(PermissionKind kind);
// "x-apple.systempreferences:com.apple.preference.security?" and the anchor.
std::optional<Url> settingsURL(PermissionKind kind);
bool needsAdministrator(PermissionKind kind);  // clearing asks for the Mac's password
bool needsReopen(PermissionKind kind);         // a new approval counts only after a reopen
bool asksWithADialog(PermissionKind kind);     // macOS asks with its own dialog next time

// The characters a bundle identifier may hold here: ASCII letters, digits,
// "." and "-", the first not a "-".
bool isPlainBundleIdentifier(std::string_view identifier);
// The reset as an argument list, run without a shell: "tccutil", "reset",
// the service and the bundle identifier. Nothing for an identifier that is
// not plain: an empty one would clear every app's record, and one that
// begins with "-" would be taken for an option.
std::optional<std::vector<std::string>> resetCommand(PermissionKind kind, std::string_view bundleIdentifier);

// Localised texts of the repair.
std::string fixQuestion(PermissionKind kind);
std::string fixQuestionAgain(PermissionKind kind);
std::string fixExplanation(PermissionKind kind);
std::string afterFix(PermissionKind kind);
std::string oldApprovalSentence(PermissionKind kind);
std::string oldApprovalSteps(PermissionKind kind);
}  // namespace PermissionKinds

}  // namespace vantrel
