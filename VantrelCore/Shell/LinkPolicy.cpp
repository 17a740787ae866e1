/*
 * Checks link schemes against a short list and clears other links in a copy of the text.
 */
#include "VantrelCore/Shell/LinkPolicy.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::LinkPolicy {

bool isAllowed(const Url& url) {
  if (url.scheme.empty()) return false;
  // Schemes ignore case and the list is lower case, so "HTTPS" matches only once lowered.
  const std::string scheme = Text::lowercased(url.scheme);
  return std::find(allowedSchemes.begin(), allowedSchemes.end(), scheme) != allowedSchemes.end();
}

AttributedText strippingDisallowedLinks(const AttributedText& text, const std::function<bool(const Url&)>& keep) {
  AttributedText out = text;
  for (auto& run : out.runs) {
    // An allowed link never reaches keep, which therefore cannot remove it.
    if (!run.link || isAllowed(*run.link)) continue;
    if (!keep(*run.link)) run.link.reset();
  }
  return out;
}

}  // namespace vantrel::LinkPolicy
