/*
 * Turns an error's domain and code into one sentence by comparing them with a few known codes. The
 * std::error_code overloads only work out the domain and hand over to the versions that take a
 * domain and a code, so both routes give the same answer. Whatever is not recognised ends at the
 * fallback.
 */
#include "VantrelCore/Shell/PlainProblem.hpp"

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel::PlainProblem {

std::string fallback() { return Localized::text("Try again in a moment."); }

std::string notAllowed() {
  return Localized::text(
      "macOS isn't letting Vantrel use it. Allow Vantrel in System Settings \u203a Privacy & Security \u203a Files "
      "& Folders, then try again.");
}

namespace {

// Takes two codes for each domain; a test with only one passes it twice. The domain is compared
// first because numbers overlap: 4 means a missing file in the Cocoa domain but matches nothing in
// the POSIX one.
bool is(std::string_view domain, long long code, long long cocoa1, long long cocoa2, long long posix1,
        long long posix2) {
  if (domain == cocoaDomain) return code == cocoa1 || code == cocoa2;
  if (domain == posixDomain) return code == posix1 || code == posix2;
  return false;
}

// The domain an error value reads as: errno values are POSIX errors.
std::string_view domainOf(const std::error_code& error) {
  if (error.category() == std::generic_category() || error.category() == std::system_category()) return posixDomain;
  // An empty domain equals neither known one, so every test fails and file returns the fallback.
  return "";
}

}  // namespace

// The first match wins. POSIX 13 fails the space test and stops at notAllowed; POSIX 30 gets as
// far as the disk test.
std::string file(std::string_view domain, long long code) {
  if (is(domain, code, 640, 640, 28, 28)) return Localized::text("Your Mac is out of space.");
  if (isPermission(domain, code)) return notAllowed();
  if (is(domain, code, 4, 260, 2, 2)) return Localized::text("It's no longer where it was.");
  if (is(domain, code, 642, 642, 30, 30)) return Localized::text("That disk can't be changed.");
  return fallback();
}

std::string file(const std::error_code& error) { return file(domainOf(error), error.value()); }

bool isPermission(std::string_view domain, long long code) { return is(domain, code, 513, 257, 13, 1); }

bool isPermission(const std::error_code& error) { return isPermission(domainOf(error), error.value()); }

}  // namespace vantrel::PlainProblem
