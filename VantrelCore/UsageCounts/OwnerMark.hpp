#pragma once
// The owner mark: 32 hexadecimal digits that tag a Mac's usage counts as its
// owner's, so the owner's numbers page can leave them out. It arrives in a
// "vantrel://this-mac-is-mine?mark=…" link; the host app asks the person with
// the question built here and keeps an accepted mark in the "owner-mark" file.
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Url.hpp"

namespace vantrel::OwnerMark {

inline constexpr std::string_view host = "this-mac-is-mine";
inline constexpr std::string_view fileName = "owner-mark";

// The valid, normalised mark of a this-mac-is-mine link (scheme and host in
// any case; the first query item named exactly "mark"); none otherwise.
std::optional<std::string> mark(const Url& link);

// The text trimmed and lower-cased when it is then exactly 32 ASCII
// hexadecimal digits; none otherwise.
std::optional<std::string> valid(std::string_view text);

// The confirmation the host app shows.
struct Question {
  std::string title;
  std::string message;
  std::optional<std::string> keep;  // the button that marks the Mac; none when nothing to confirm
  std::string done;
  bool operator==(const Question&) const = default;
};

// `current` is the mark the Mac holds now; `sendsCounts` whether usage counts are on.
Question question(std::string_view newMark, const std::optional<std::string>& current, bool sendsCounts);

}  // namespace vantrel::OwnerMark
