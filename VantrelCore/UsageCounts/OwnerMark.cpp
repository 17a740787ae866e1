#include "VantrelCore/UsageCounts/OwnerMark.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::OwnerMark {

std::optional<std::string> mark(const Url& link) {
  if (Text::lowercased(link.scheme) != "vantrel") return std::nullopt;
  if (!link.host || Text::lowercased(*link.host) != host) return std::nullopt;
  for (const auto& item : link.queryItems()) {
    if (item.name != "mark") continue;
    if (!item.value) return std::nullopt;
    return valid(*item.value);
  }
  return std::nullopt;
}

std::optional<std::string> valid(std::string_view text) {
  std::string mark = Text::lowercased(Text::trimWhitespaceAndNewlines(text));
  if (mark.size() != 32) return std::nullopt;
  const bool hex = std::all_of(mark.begin(), mark.end(),
                               [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  if (!hex) return std::nullopt;
  return mark;
}

Question question(std::string_view newMark, const std::optional<std::string>& current, bool sendsCounts) {
  if (current && *current == newMark) {
    return {Localized::text("This Mac is already marked as yours"),
            Localized::text("The usage counts it sends carry your mark, so your numbers page can leave them out when "
                            "Hide me is on."),
            std::nullopt, Localized::text("OK")};
  }
  std::string message = Localized::text(
      "Vantrel adds your mark to the usage counts this Mac sends, so your numbers page can leave them out when Hide "
      "me is on. Nothing else changes.");
  if (current) {
    message += ' ';
    message += Localized::text("It replaces the mark this Mac has now.");
  }
  if (!sendsCounts) {
    message += ' ';
    message += Localized::text(
        "Usage counts are off on this Mac, so it sends none; the mark is kept for if you turn them on.");
  }
  return {Localized::text("Mark this Mac as yours?"), std::move(message), Localized::text("Mark as Mine"),
          Localized::text("Cancel")};
}

}  // namespace vantrel::OwnerMark
