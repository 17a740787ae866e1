#pragma once
// The volatile argument domain of the user defaults: values given on the
// command line at launch ("-AppleLanguages (es)") and values the app sets
// while it runs, read before every other domain and never saved. The app's
// language setting writes "AppleLanguages" here; the preferred localisations
// read it (Platform/Localized).
//
// Thread-safe: every member takes one lock; `all` gives a snapshot.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

class ArgumentDomain {
 public:
  ArgumentDomain() = default;
  explicit ArgumentDomain(std::map<std::string, JsonValue> values);

  std::optional<JsonValue> value(std::string_view key) const;
  // The value as a list of texts; nothing when it is absent or anything else
  // (a list holding a non-text included).
  std::optional<std::vector<std::string>> strings(std::string_view key) const;
  void set(std::string_view key, JsonValue value);
  void remove(std::string_view key);
  std::map<std::string, JsonValue> all() const;
  // Writes the whole domain back: `values` replaces what it held.
  void replace(std::map<std::string, JsonValue> values);

  // The domain of a command line: each "-name value" pair gives `name` the
  // value read as JSON when it is JSON, as a list of texts when it is a
  // parenthesised list ("(es, \"en-GB\")"), else as the text itself. Other
  // words, and a "-name" with no value after it, are passed over.
  static ArgumentDomain fromArguments(const std::vector<std::string>& arguments);

  // The process's own domain (empty until the host fills it).
  static ArgumentDomain& process();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, JsonValue, std::less<>> values_;
};

}  // namespace vantrel
