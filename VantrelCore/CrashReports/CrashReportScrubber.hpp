#pragma once
// Cleans a crash report before it leaves the Mac: the user name inside home
// folders (macOS and Linux homes, and the home folder given at creation), the
// computer's and the person's names wherever they stand as whole words,
// dictionary entries under identifying keys, and every context field that is
// not on a short kept list. Made once, unchanged afterwards; any thread may
// use it. What it removes is never logged or kept.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Regex.hpp"

namespace vantrel {

class CrashReportScrubber {
 public:
  static constexpr std::string_view userMark = "<user>";
  static constexpr std::string_view computerMark = "<computer>";
  // What a text becomes when its patterns cannot run to the end within the
  // platform's time limit: nothing of it is kept.
  static constexpr std::string_view withheldMark = "<withheld>";

  // Keys (compared lower-cased) whose entries leave every dictionary, at any depth.
  static const std::set<std::string>& droppedKeys();
  // Per context name, the fields that stay ("app", "device", "os").
  static const std::map<std::string, std::set<std::string>>& keptContextFields();

  struct NamePattern {
    // None for a name the pattern syntax cannot hold: that name is found as
    // plain text (`replacingName`), never left in.
    std::optional<Regex> pattern;
    std::string name;
    std::string mark;
  };

  // Names trimmed; those under 3 characters or already given (case ignored)
  // are left out, computer names first; longest first. `homeFolder` is the
  // process's home ($HOME): its last component is hidden too.
  CrashReportScrubber(const std::vector<std::string>& computerNames, const std::vector<std::string>& userNames,
                      const std::optional<std::string>& homeFolder = std::nullopt);

  // Home folders first ("/Users/NAME", "/home/NAME", "/var/home/NAME",
  // "/root", the given home), then each name, one pass per pattern.
  std::string scrub(std::string_view text) const;
  // Texts scrubbed, objects as dictionaries, arrays element by element,
  // anything else unchanged.
  JsonValue scrubValue(const JsonValue& value) const;
  // An object without its dropped keys (keys are never scrubbed), values
  // scrubbed; any other value is scrubbed as a value.
  JsonValue scrubDictionary(const JsonValue& dictionary) const;
  // Only the kept contexts and their kept fields, scrubbed; a context left
  // empty goes; none when nothing stays.
  std::optional<JsonValue> scrubContexts(const std::optional<JsonValue>& contexts) const;

  // `name` replaced by `mark` wherever it stands as a whole word (no letter or
  // number right before or after it), case and accents aside: what a name's
  // pattern does, without one.
  static std::string replacingName(std::string_view text, std::string_view name, std::string_view mark);

  // The name patterns, in the order they are applied.
  const std::vector<NamePattern>& names() const { return names_; }

 private:
  std::vector<NamePattern> names_;
  std::optional<std::pair<Regex, std::string>> home_;  // the given home and its scrubbed form
};

}  // namespace vantrel
