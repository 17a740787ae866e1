/*
 * Sorts a drop into one kind by testing its type identifiers against fixed lists, then words the
 * refusal for kinds the shelf can't take. The order of the tests decides the result, since one
 * drop may list types from several groups: "public.url" with "public.png" is picture data, not a
 * link. The support check and the sentence look only at the resulting kind.
 */
#include "VantrelCore/Clipboard/TrayDropKind.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

constexpr std::string_view pictureTypes[] = {
    "public.image", "public.png",         "public.jpeg",          "public.tiff",    "public.heic",
    "com.compuserve.gif", "org.webmproject.webp", "com.google.webp", "public.webp"};

constexpr std::string_view linkTypes[] = {"public.url", "public.url-name"};

constexpr std::string_view textTypes[] = {"public.utf8-plain-text", "public.plain-text", "public.text",
                                                       "public.html",            "public.rtf",        "NSStringPboardType"};

template <std::size_t N>
bool anyIn(const std::vector<std::string>& identifiers, const std::string_view (&set)[N]) {
  return std::any_of(identifiers.begin(), identifiers.end(), [&](const std::string& identifier) {
    return std::find(std::begin(set), std::end(set), identifier) != std::end(set);
  });
}

}  // namespace

TrayDropKind TrayDropKind::classify(const std::vector<std::string>& typeIdentifiers) {
  const auto has = [&](std::string_view wanted) {
    return std::find(typeIdentifiers.begin(), typeIdentifiers.end(), wanted) != typeIdentifiers.end();
  };
  if (has("public.file-url")) return Files{};
  // The suffix also accepts identifiers that the picture list doesn't name. Plain `Text` would
  // mean the nested struct here, so the namespace is spelled out.
  const bool webp = std::any_of(typeIdentifiers.begin(), typeIdentifiers.end(),
                                [](const std::string& identifier) { return vantrel::Text::endsWith(identifier, ".webp"); });
  if (webp || anyIn(typeIdentifiers, pictureTypes)) return ImageData{};
  if (anyIn(typeIdentifiers, linkTypes)) return WebLink{};
  // Must come before the final return, since front() on an empty vector is undefined.
  if (typeIdentifiers.empty()) return Unknown{"That"};
  if (anyIn(typeIdentifiers, textTypes)) return Text{};
  return Unknown{typeIdentifiers.front()};
}

bool TrayDropKind::isSupported() const {
  return std::holds_alternative<Files>(value) || std::holds_alternative<ImageData>(value);
}

std::string TrayDropKind::explanation() const {
  if (isSupported()) return "";
  if (std::holds_alternative<WebLink>(value)) {
    return Localized::text("That's a link with no image behind it. Drag the picture itself, or save it first.");
  }
  if (std::holds_alternative<Text>(value)) return Localized::text("That's text, not a file. The Shelf holds files.");
  // Only Unknown is left at this point; its identifier doesn't appear in the sentence.
  return unknownExplanation();
}

const std::string& TrayDropKind::unknownExplanation() {
  return Localized::kept("That isn't a file, so the Shelf can't hold it. Drag the file from Finder instead.");
}

}  // namespace vantrel
