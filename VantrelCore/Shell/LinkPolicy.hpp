#pragma once
// Which link schemes rich text may keep, and the removal of every other link
// from attributed text (the text and its other attributes stay).
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Url.hpp"

namespace vantrel {

// Attributed text as runs: each run is a stretch of text with one set of
// attributes; the link attribute, when present, is kept apart as a URL.
struct AttributedText {
  struct Run {
    std::string text;
    std::optional<Url> link{};
    std::map<std::string, std::string> attributes{};  // every other attribute, by name
    bool operator==(const Run&) const = default;
  };
  std::vector<Run> runs;
  bool operator==(const AttributedText&) const = default;
};

namespace LinkPolicy {

inline constexpr std::array<std::string_view, 3> allowedSchemes = {"http", "https", "mailto"};

// The URL has a scheme and its lower-cased form is allowed.
bool isAllowed(const Url& url);

// A copy in which every link of a scheme that is not allowed (or of none)
// stays only when `keep` answers true for it; `keep` is called synchronously,
// in run order, only during the call.
AttributedText strippingDisallowedLinks(const AttributedText& text, const std::function<bool(const Url&)>& keep);

}  // namespace LinkPolicy
}  // namespace vantrel
