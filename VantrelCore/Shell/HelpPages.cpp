/*
 * Builds the links to the help pages from the constants in the header, and names each page. Every
 * web address starts from website(), so a change to websiteText moves them all together. The slug
 * does double duty: it ends the page's path and is the raw value that fromRawValue looks for.
 */
#include "VantrelCore/Shell/HelpPages.hpp"

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

namespace FeaturePages {

// A changed slug changes the page's address too, so the website must serve the page under the new
// one.
std::string_view slug(FeaturePage page) {
  switch (page) {
    case FeaturePage::callNotes: return "call-notes";
    case FeaturePage::clipboardHistory: return "clipboard-history";
    case FeaturePage::mediaAndSound: return "media-and-sound";
    case FeaturePage::dictation: return "dictation";
    case FeaturePage::today: return "today";
    case FeaturePage::thisMac: return "this-mac";
    case FeaturePage::dropShelf: return "drop-shelf";
    case FeaturePage::keepAwake: return "keep-awake";
    case FeaturePage::codingAgents: return "coding-agents";
  }
  return "";
}

std::optional<FeaturePage> fromRawValue(std::string_view raw) {
  for (const FeaturePage page : all) {
    if (slug(page) == raw) return page;
  }
  return std::nullopt;
}

// Titles are worded apart from the slugs: today reads "Calendar and meetings" and dropShelf reads
// "Shelf".
std::string title(FeaturePage page) {
  switch (page) {
    case FeaturePage::callNotes: return Localized::text("Call notes");
    case FeaturePage::clipboardHistory: return Localized::text("Clipboard history");
    case FeaturePage::mediaAndSound: return Localized::text("Media and sound");
    case FeaturePage::dictation: return Localized::text("Dictation");
    case FeaturePage::today: return Localized::text("Calendar and meetings");
    case FeaturePage::thisMac: return Localized::text("CPU, GPU and memory");
    case FeaturePage::dropShelf: return Localized::text("Shelf");
    case FeaturePage::keepAwake: return Localized::text("Keep awake");
    case FeaturePage::codingAgents: return Localized::text("Coding agents");
  }
  return {};
}

Url url(FeaturePage page) {
  Url out = HelpLinks::website();
  // No slash is added, because the root's path already ends in one; callNotes gives a path ending
  // in "/features/call-notes".
  out.path += "features/" + std::string(slug(page));
  return out;
}

}  // namespace FeaturePages

namespace HelpLinks {

// The parse result is used without a test, so websiteText must remain an address that Url::parse
// accepts. The same holds for email in emailURL.
Url website() { return *Url::parse(websiteText); }

Url allFeatures() {
  Url out = website();
  // The fragment is set without its "#".
  out.fragment = "features";
  return out;
}

Url emailURL() { return *Url::parse("mailto:" + std::string(email)); }

std::string domain() { return website().host.value_or(""); }

}  // namespace HelpLinks

}  // namespace vantrel
