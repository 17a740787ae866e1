/*
 * Makes a presentable app name out of a bundle identifier, and holds a table of fixed names for
 * some password apps. The derived name comes from the last telling part of the identifier, once a
 * registration prefix and generic endings are dropped. The two are separate: readable does not
 * consult the table, so a caller who wants the fixed names has to look there first.
 */
#include "VantrelCore/Clipboard/AppDisplayName.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::AppDisplayName {

namespace {

// Leading parts that only say where the maker is registered.
constexpr std::array<std::string_view, 14> kPrefixes = {"com", "org", "net", "io", "co",  "in",  "eu",
                                                        "de",  "fr",  "uk",  "me", "app", "dev", "ai"};
// Trailing parts and words that say what kind of build it is, not what it is.
constexpr std::array<std::string_view, 8> kGeneric = {"desktop", "app",    "mac",      "macos",
                                                      "osx",     "client", "electron", "gui"};

// The piece is lower-cased but the list is not, so its words have to be written in lower case.
bool isIn(const auto& words, std::string_view piece) {
  const std::string lower = Text::lowercased(piece);
  return std::find(words.begin(), words.end(), lower) != words.end();
}

// Non-empty pieces between any of `separators`.
std::vector<std::string_view> pieces(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // The loop runs one step past the last character so that the final piece is closed too. The
  // pieces are views into `text`, which has to outlive them.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      if (i > start) out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// At least one part is kept, so an identifier that is just "app" still has a name.
void dropTrailingGeneric(std::vector<std::string_view>& parts) {
  while (parts.size() >= 2 && isIn(kGeneric, parts.back())) parts.pop_back();
}

}  // namespace

const std::map<std::string, std::string>& known() {
  // Keys keep their mixed case and the map compares exactly, so a lower-cased identifier misses
  // entries such as "com.dashlane.Dashlane".
  static const std::map<std::string, std::string> table = {
      {"com.apple.keychainaccess", "Keychain Access"},
      {"com.1password.1password", "1Password"},
      {"com.agilebits.onepassword7", "1Password 7"},
      {"com.agilebits.onepassword-osx", "1Password 6"},
      {"com.bitwarden.desktop", "Bitwarden"},
      {"com.dashlane.Dashlane", "Dashlane"},
      {"in.sinew.Enpass-Desktop", "Enpass"},
      {"com.lastpass.LastPass", "LastPass"},
      {"net.antelle.keeweb", "KeeWeb"},
      {"org.keepassxc.keepassxc", "KeePassXC"},
      {"com.proton.pass.electron", "Proton Pass"},
      {"com.nordpass.macos", "NordPass"},
      {"com.strongbox.mac.strongbox", "Strongbox"},
  };
  return table;
}

std::string readable(std::string_view bundleID) {
  // Declared out here because `id`, and the views cut from it, may point into it until the
  // function returns.
  std::string storage;
  const std::string_view id = Text::wellFormed(bundleID, storage);

  std::vector<std::string_view> parts = pieces(id, ".");
  if (parts.size() >= 2 && isIn(kPrefixes, parts.front())) parts.erase(parts.begin());
  dropTrailingGeneric(parts);
  // Happens when the identifier is empty or holds nothing but dots; it is then returned as it is.
  if (parts.empty()) return std::string(id);

  // "com.example.note-taker-mac" arrives here as "note-taker-mac", loses "mac" and ends as "Note
  // Taker".
  std::vector<std::string_view> words = pieces(parts.back(), "-_");
  dropTrailingGeneric(words);
  std::vector<std::string> shown;
  shown.reserve(words.size());
  for (const std::string_view word : words) {
    // A word that already has a capital keeps its own spelling, so "iPlayer" is not turned into
    // "IPlayer".
    shown.push_back(Text::lowercased(word) == word ? Text::capitalizedFirst(word) : std::string(word));
  }
  std::string name = Text::join(shown, " ");
  // The name is empty when the last part is made of separators alone, as in "com.example.--".
  return name.empty() ? std::string(id) : name;
}

}  // namespace vantrel::AppDisplayName
