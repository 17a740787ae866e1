#pragma once
// The picture-only conversion row: chips that copy dropped pictures into
// another format or into one PDF, the row's geometry, the names of the
// copies and the sentence that sums up failed conversions. Its texts use the
// article "an" before the vowels A, E, I, O, U and the singular for a count
// of exactly 1 (the drop box has rules of its own). Pure.
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "VantrelCore/Clipboard/PictureFormat.hpp"
#include "VantrelCore/Clipboard/TrayIngest.hpp"
#include "VantrelCore/Platform/Geometry.hpp"

namespace vantrel {

// What one chip of the row makes.
struct PictureTarget {
  struct Format {
    PictureFormat format = PictureFormat::png;
    bool operator==(const Format&) const = default;
  };
  struct OnePDF {
    bool operator==(const OnePDF&) const = default;
  };
  std::variant<Format, OnePDF> value;

  PictureTarget(Format v) : value(v) {}
  PictureTarget(OnePDF v) : value(v) {}
  bool operator==(const PictureTarget&) const = default;

  // The format's label (not localised), or "One PDF".
  std::string label() const;
  // "Put all %lld in one PDF", or "Make " and `made`.
  std::string action(long long count) const;
  // "one PDF"; "a PNG copy", "an AVIF copy" for exactly one; "3 PNG copies".
  std::string made(long long count) const;
};

// The kind of one dropped item for the row.
struct PictureSource {
  // A picture; no format when it is none of the eight.
  struct Picture {
    std::optional<PictureFormat> format;
    bool operator==(const Picture&) const = default;
  };
  struct Other {
    bool operator==(const Other&) const = default;
  };
  std::variant<Picture, Other> value;

  PictureSource(Picture v) : value(v) {}
  PictureSource(Other v) : value(v) {}
  bool operator==(const PictureSource&) const = default;
};

// The row's geometry in points.
namespace PictureRowLayout {
inline constexpr double spacing = 6;
inline constexpr double height = 30;

// (W − s·(n − 1)) / n; 0 for no chips and when that is negative or undefined.
double chipWidth(double rowWidth, long long count, double spacing);
// The chip under x (0 at the row's left edge, both ends of the row
// inclusive); nothing in a gap, outside the row or when the chips have no width.
std::optional<std::size_t> index(double x, double rowWidth, long long count, double spacing);
}  // namespace PictureRowLayout

struct PictureOffer {
  std::vector<PictureTarget> targets;  // in showing order
  long long count = 0;                 // the number of dropped items
  bool operator==(const PictureOffer&) const = default;

  static PictureOffer none() { return {}; }
  bool isEmpty() const { return targets.empty(); }

  // Nothing for no sources or any item that is not a picture; else every
  // writable format (by type identifier) but the pictures' shared one, in
  // declared order, then one PDF for two or more pictures.
  static PictureOffer make(const std::vector<PictureSource>& sources, const std::set<std::string>& writable);

  // The target under `point` in a row drawn in `row` (its top and bottom
  // edges inclusive), chips `PictureRowLayout::spacing` apart.
  std::optional<PictureTarget> target(Point point, const Rect& row) const;
};

namespace PictureCopyNames {
// One name per file made: each picture's base (empty: "Picture") with the
// format's extension, or the first picture's base with ".pdf"; unique against
// `existing` and each other. Names pass through `TrayNames::component` first.
std::vector<std::string> names(const std::vector<std::string>& pictures, const PictureTarget& target,
                               const std::set<std::string>& existing);
}  // namespace PictureCopyNames

struct PictureConversionResult {
  PictureTarget target;
  long long made = 0;
  std::vector<TrayIngestResult::Failure> failures;
  bool operator==(const PictureConversionResult&) const = default;

  // Localised; nothing when nothing failed. Several failures give the count
  // and the first reason.
  std::optional<std::string> message() const;

  // Reasons for the host to put in a failure, looked up once and kept.
  static const std::string& unreadable();
  static const std::string& unwritable();
};

}  // namespace vantrel

template <>
struct std::hash<vantrel::PictureTarget> {
  std::size_t operator()(const vantrel::PictureTarget& target) const noexcept;
};
