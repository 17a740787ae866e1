#pragma once
// One plain sentence for a failed file operation, chosen by the error's
// domain and code.
#include <string>
#include <string_view>
#include <system_error>

namespace vantrel::PlainProblem {

inline constexpr std::string_view cocoaDomain = "NSCocoaErrorDomain";
inline constexpr std::string_view posixDomain = "NSPOSIXErrorDomain";

// "Try again in a moment." (localised)
std::string fallback();
// "macOS isn't letting Vantrel use it. Allow Vantrel in System Settings ›
// Privacy & Security › Files & Folders, then try again." (localised)
std::string notAllowed();

// Out of space, not allowed, no longer where it was, a disk that cannot be
// changed, else the fallback.
std::string file(std::string_view domain, long long code);
// A system error reads as the POSIX domain with its errno; any other error
// category gives the fallback.
std::string file(const std::error_code& error);

// Cocoa 513 or 257, POSIX 13 or 1.
bool isPermission(std::string_view domain, long long code);
bool isPermission(const std::error_code& error);

}  // namespace vantrel::PlainProblem
