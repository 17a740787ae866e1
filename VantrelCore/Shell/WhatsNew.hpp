#pragma once
// What changed since the version the person last saw: the catalogue of
// release notes, the decision after a launch (show a card once, only
// remember the version, or nothing), the card, a version's changelog address
// and an HTML fragment of its notes. The host app stores the last seen
// version and shows the card.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Platform/Url.hpp"

namespace vantrel::WhatsNew {

struct Item {
  std::string symbol;  // a system symbol's name
  std::string text;
  bool operator==(const Item&) const = default;
};

struct Notes {
  std::string version;  // dotted ("1.3.5")
  std::string title;
  std::vector<Item> items;
  bool operator==(const Notes&) const = default;
};

struct Card {
  std::string version;
  std::string label;  // names the version or versions
  std::string title;
  std::vector<Item> items;  // at most maxItems
  long long moreCount = 0;  // items left off
  bool operator==(const Card&) const = default;
};

struct Decision {
  struct Show {
    Card card;
    bool operator==(const Show&) const = default;
  };
  struct Remember {
    bool operator==(const Remember&) const = default;
  };
  struct Nothing {
    bool operator==(const Nothing&) const = default;
  };
  using Value = std::variant<Show, Remember, Nothing>;
  Value value = Nothing{};
  Decision() = default;
  Decision(Show v) : value(std::move(v)) {}
  Decision(Remember v) : value(v) {}
  Decision(Nothing v) : value(v) {}
  bool operator==(const Decision&) const = default;
};

inline constexpr std::size_t maxItems = 4;
// "New since your last update" (localised, looked up once).
const std::string& foldedTitle();

// The release notes, newest first, looked up once in the locale current at
// the first call.
const std::vector<Notes>& catalog();

// Numeric version order: digit runs compare by value ("1.0.9" < "1.0.10").
bool isNewer(std::string_view version, std::string_view than);

// Empty version: nothing. First run: nothing when lastSeen is the version,
// else remember. A lastSeen not older than the version: nothing. Otherwise
// the entries up to the version and newer than lastSeen, newest first: show
// their card, or remember when they make none.
Decision decide(std::string_view version, const std::optional<std::string>& lastSeen, bool isFirstRun,
                const std::vector<Notes>& catalog);

// The card of the unseen entries (newest first) for the running version;
// none without any item.
std::optional<Card> card(std::string_view version, const std::optional<std::string>& lastSeen,
                         const std::vector<Notes>& unseen);
// The card of one version.
Card card(const Notes& notes);

// The first entry whose version is exactly the text.
std::optional<Notes> notes(std::string_view version, const std::vector<Notes>& in);

// The website's "/changelog#v" followed by the version.
Url changelogURL(std::string_view version);

// "<h3>title</h3>", "<ul>", "  <li>text</li>" per item, "</ul>", each line
// ending in a line feed; "&", "<" and ">" escaped.
std::string html(const Notes& notes);

}  // namespace vantrel::WhatsNew
