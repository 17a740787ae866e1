#pragma once
// Readable names for applications known only by their bundle identifier:
// the source app of a copy, and the app named when a copy is not kept.
#include <map>
#include <string>
#include <string_view>

namespace vantrel::AppDisplayName {

// The password managers and the keychain, bundle identifier to display name
// (13 rows). The judge's default ignored apps are exactly these.
const std::map<std::string, std::string>& known();

// A name made from the identifier alone (`known` is not consulted): one
// leading common prefix ("com", "org", "io", …) and trailing generic parts
// ("desktop", "app", "mac", …) dropped, the last part left split at "-" and
// "_", trailing generic words dropped, all-lower-case words capitalised and
// joined with spaces: "com.acme.my_tool-app" gives "My Tool". When nothing is
// left, the identifier itself.
std::string readable(std::string_view bundleID);

}  // namespace vantrel::AppDisplayName
