#pragma once
// What a drop on the shelf carries, judged from the pasteboard's type
// identifiers alone, and the sentence that tells the person why a drop that
// is not a file cannot go on the shelf.
#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantrel {

struct TrayDropKind {
  struct Files {
    bool operator==(const Files&) const = default;
  };
  struct WebLink {
    bool operator==(const WebLink&) const = default;
  };
  struct ImageData {
    bool operator==(const ImageData&) const = default;
  };
  struct Text {
    bool operator==(const Text&) const = default;
  };
  // The drop's first type identifier, or "That" when it listed none.
  struct Unknown {
    std::string identifier;
    bool operator==(const Unknown&) const = default;
  };
  std::variant<Files, WebLink, ImageData, Text, Unknown> value;

  TrayDropKind(Files v) : value(v) {}
  TrayDropKind(WebLink v) : value(v) {}
  TrayDropKind(ImageData v) : value(v) {}
  TrayDropKind(Text v) : value(v) {}
  TrayDropKind(Unknown v) : value(std::move(v)) {}
  bool operator==(const TrayDropKind&) const = default;

  // The pasteboard types the host registers for drops on the shelf, in order.
  static constexpr std::array<std::string_view, 8> watchedTypeIdentifiers = {
      "public.file-url", "public.url",  "public.png", "public.tiff", "com.adobe.pdf",
      "public.html",     "public.rtf", "public.utf8-plain-text"};

  // Exact, case-sensitive matching, first rule that applies: a file
  // reference anywhere makes `files`; then picture data (a picture type or
  // any identifier ending in ".webp"); then a link; an empty list is
  // `unknown` "That"; then text; else `unknown` with the first identifier.
  static TrayDropKind classify(const std::vector<std::string>& typeIdentifiers);

  // Files and picture data can go on the shelf; nothing else can.
  bool isSupported() const;
  // Why the drop cannot go on the shelf, localised; empty when it can.
  std::string explanation() const;
  // The sentence for a drop of unknown kind, looked up once and kept.
  static const std::string& unknownExplanation();
};

}  // namespace vantrel
