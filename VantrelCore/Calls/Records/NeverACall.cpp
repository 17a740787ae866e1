/*
 * Decides whether a bundle identifier falls under the list of apps that never hold a call. The
 * list is lower-cased once and kept, and each query is lower-cased and tried against the entries
 * until one covers it.
 */
#include "VantrelCore/Calls/Records/NeverACall.hpp"

#include <string>
#include <vector>

#include "VantrelCore/Platform/DottedNames.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::NeverACall {

namespace {

struct Entry {
  std::string lowered;  // for the open-prefix entry: "." and what follows the "*"
  bool anyPrefix = false;
};

const std::vector<Entry>& entries() {
  static const std::vector<Entry> lowered = [] {
    std::vector<Entry> out;
    out.reserve(listed.size());
    for (const auto entry : listed) {
      if (entry.starts_with("*.")) {
        // Dropping just the "*" keeps the dot, so "*.VoiceInk" becomes ".voiceink" and matches at
        // the start of a part.
        out.push_back({Text::lowercased(entry.substr(1)), true});
      } else {
        out.push_back({Text::lowercased(entry), false});
      }
    }
    return out;
  }();
  return lowered;
}

bool coveredBy(const Entry& entry, std::string_view id) {
  if (!entry.anyPrefix) {
    return DottedNames::isOrUnderPrefix(id, entry.lowered);
  }
  // "P.voiceink" or "P.voiceink.anything", P not empty.
  const std::string_view tail = entry.lowered;  // ".voiceink"
  if (id.size() > tail.size() && id.ends_with(tail)) return true;
  // Starting at 1 keeps the prefix non-empty. The search goes on after a miss: in
  // "org.voiceinkpro.voiceink.helper" the hit at 3 is followed by "p", the one at 15 by ".", so it
  // matches.
  for (auto at = id.find(tail, 1); at != std::string_view::npos; at = id.find(tail, at + 1)) {
    const auto after = at + tail.size();
    if (after < id.size() && id[after] == '.') return true;
  }
  return false;
}

}  // namespace

bool matches(std::string_view bundleID) {
  const std::string id = Text::lowercased(bundleID);
  for (const auto& entry : entries()) {
    if (coveredBy(entry, id)) return true;
  }
  return false;
}

}  // namespace vantrel::NeverACall
