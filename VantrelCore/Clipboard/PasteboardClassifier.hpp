#pragma once
// The judge of each clipboard change: from the change's type identifiers and
// the application in front, whether to keep it and as what, or why not, with
// the words the host app shows when it tells the person a copy was not kept.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantrel {

// Why a change was not kept.
struct ClipboardSkipReason {
  // The change carried a type by which its application marks a copy
  // transient, concealed or generated (the mark).
  struct MarkedPrivate {
    std::string type;
    bool operator==(const MarkedPrivate&) const = default;
  };
  // The change carried an ignored type (that type).
  struct IgnoredType {
    std::string type;
    bool operator==(const IgnoredType&) const = default;
  };
  // It came from an ignored application (its bundle identifier).
  struct IgnoredApp {
    std::string bundleID;
    bool operator==(const IgnoredApp&) const = default;
  };
  // The host app found the content over a limit of ClipboardLimits.
  struct TooLarge {
    std::int64_t bytes = 0;
    bool operator==(const TooLarge&) const = default;
  };
  // The host app found nothing to keep.
  struct Empty {
    bool operator==(const Empty&) const = default;
  };
  // Not text, a picture or a file.
  struct Unsupported {
    bool operator==(const Unsupported&) const = default;
  };
  using Value = std::variant<MarkedPrivate, IgnoredType, IgnoredApp, TooLarge, Empty, Unsupported>;

  Value value;

  ClipboardSkipReason(MarkedPrivate v) : value(std::move(v)) {}
  ClipboardSkipReason(IgnoredType v) : value(std::move(v)) {}
  ClipboardSkipReason(IgnoredApp v) : value(std::move(v)) {}
  ClipboardSkipReason(TooLarge v) : value(v) {}
  ClipboardSkipReason(Empty v) : value(v) {}
  ClipboardSkipReason(Unsupported v) : value(v) {}
  bool operator==(const ClipboardSkipReason&) const = default;

  // The reason as a localised clause in lower case that completes the host
  // app's sentence ("it came from Bitwarden, which is never recorded");
  // `appName` names an application from its bundle identifier.
  std::string words(const std::function<std::string(const std::string&)>& appName) const;
  // "The last thing you copied was too large to keep (262 KB). It's still on
  // the clipboard, just not in the history." (localised)
  static std::string tooLargeNotice(std::int64_t bytes);
};

// The judge's verdict.
struct ClipboardDecision {
  struct Skip {
    ClipboardSkipReason reason;
    bool operator==(const Skip&) const = default;
  };
  struct TakeText {
    bool operator==(const TakeText&) const = default;
  };
  struct TakeImage {
    bool operator==(const TakeImage&) const = default;
  };
  struct TakeFile {
    bool operator==(const TakeFile&) const = default;
  };
  using Value = std::variant<Skip, TakeText, TakeImage, TakeFile>;

  Value value;

  ClipboardDecision(Skip v) : value(std::move(v)) {}
  ClipboardDecision(TakeText v) : value(v) {}
  ClipboardDecision(TakeImage v) : value(v) {}
  ClipboardDecision(TakeFile v) : value(v) {}
  bool operator==(const ClipboardDecision&) const = default;
};

struct PasteboardClassifier {
  // Type identifiers whose presence means: do not keep.
  std::set<std::string> ignoredTypes{};
  // Bundle identifiers of applications whose copies are never kept.
  std::set<std::string> ignoredApps{};

  bool operator==(const PasteboardClassifier&) const = default;

  // Membership in every set is exact, case-sensitive text equality.
  // The marks of a transient, concealed or generated copy, and the hint that
  // a Linux password manager puts on what it copies; they cannot be switched
  // off.
  static const std::set<std::string>& alwaysIgnoredTypes();
  // The starting value of `ignoredTypes`: the types that password managers
  // and clipboard tools put on their own copies.
  static const std::set<std::string>& defaultIgnoredTypes();
  // The starting value of `ignoredApps`: every application of
  // AppDisplayName::known (the password managers and the keychain).
  static const std::set<std::string>& defaultIgnoredApps();
  static const std::set<std::string>& textTypes();
  static const std::set<std::string>& fileTypes();
  static const std::set<std::string>& imageTypes();

  // A classifier with both default sets.
  static PasteboardClassifier withDefaults();

  // The first rule that applies: a mark (the first in list order) skips as
  // `markedPrivate`; an ignored type (the first) as `ignoredType`; a present
  // source in `ignoredApps` as `ignoredApp`; then any file type takes a file,
  // any text type text, any picture type a picture; else `unsupported`.
  ClipboardDecision decide(const std::vector<std::string>& types,
                           const std::optional<std::string>& sourceBundleID) const;
};

}  // namespace vantrel
