#pragma once
// The help pages of the product's website, one per feature, and its other
// links. The website's address and the contact address are the build's.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Url.hpp"

namespace vantrel {

// The raw value is the page's slug.
enum class FeaturePage { callNotes, clipboardHistory, mediaAndSound, dictation, today, thisMac, dropShelf, keepAwake,
                         codingAgents };

namespace FeaturePages {
inline constexpr std::array<FeaturePage, 9> all = {
    FeaturePage::callNotes, FeaturePage::clipboardHistory, FeaturePage::mediaAndSound,
    FeaturePage::dictation, FeaturePage::today,            FeaturePage::thisMac,
    FeaturePage::dropShelf, FeaturePage::keepAwake,        FeaturePage::codingAgents};
// "call-notes", "clipboard-history", …
std::string_view slug(FeaturePage page);
std::optional<FeaturePage> fromRawValue(std::string_view raw);
// "Call notes", "Calendar and meetings", … (localised).
std::string title(FeaturePage page);
// The website's root followed by "features/" and the slug.
Url url(FeaturePage page);
}  // namespace FeaturePages

namespace HelpLinks {
// The website's root, an https address ending in "/".
inline constexpr std::string_view websiteText = "https://vantrel.app/";
inline constexpr std::string_view email = "hello@vantrel.app";
Url website();
// The root with the fragment "#features".
Url allFeatures();
// "mailto:" and the contact address.
Url emailURL();
// The website's host ("vantrel.app"), for sentences that name it.
std::string domain();
}  // namespace HelpLinks

}  // namespace vantrel
