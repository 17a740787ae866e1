/*
 * Builds the row of picture conversions and everything said about it. `PictureOffer::make` turns
 * the dropped items into an ordered list of targets, and `PictureOffer::target` finds the one
 * under a point through `PictureRowLayout::index`, so the list order is also the order on screen.
 * The chosen target then decides the names of the copies and the wording of a failure. Targets can
 * also be hashed, for use as keys.
 */
#include "VantrelCore/Clipboard/PictureConversion.hpp"

#include <algorithm>
#include <cmath>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/PathRules.hpp"

namespace vantrel {

namespace {

// This row's article rule: "an" before a label that opens with A, E, I, O or U.
bool takesAn(std::string_view label) {
  // The empty test must come first, as `front` on an empty view is undefined. Only capitals count
  // as vowels here.
  return !label.empty() && std::string_view("AEIOU").find(label.front()) != std::string_view::npos;
}

}  // namespace

std::string PictureTarget::label() const {
  if (const auto* format = std::get_if<Format>(&value)) return std::string(PictureFormats::label(format->format));
  return Localized::text("One PDF");
}

std::string PictureTarget::made(long long count) const {
  const auto* format = std::get_if<Format>(&value);
  if (format == nullptr) return Localized::text("one PDF");
  const std::string label(PictureFormats::label(format->format));
  // Only a count of exactly 1 takes an article; 0 goes on to the plural, as in "0 PNG copies".
  if (count == 1) return Localized::format(takesAn(label) ? "an %@ copy" : "a %@ copy", {label});
  return Localized::format("%lld %@ copies", {count, label});
}

std::string PictureTarget::action(long long count) const {
  if (std::holds_alternative<OnePDF>(value)) return Localized::format("Put all %lld in one PDF", {count});
  return Localized::format("Make %@", {made(count)});
}

double PictureRowLayout::chipWidth(double rowWidth, long long count, double spacing) {
  if (count < 1) return 0;
  const double n = static_cast<double>(count);
  const double width = (rowWidth - spacing * (n - 1)) / n;
  // A NaN width fails this comparison too and comes back as 0.
  return width >= 0 ? width : 0;
}

std::optional<std::size_t> PictureRowLayout::index(double x, double rowWidth, long long count, double spacing) {
  if (count < 1) return std::nullopt;
  const double n = static_cast<double>(count);
  const double chip = (rowWidth - spacing * (n - 1)) / n;
  // The negated comparisons also reject NaN, so the division below gets a finite position in the
  // row and a chip of real width.
  if (!(chip > 0) || !(x >= 0) || !(x <= rowWidth)) return std::nullopt;
  const double pitch = chip + spacing;
  // Three chips in a row of 300 with no spacing are 100 wide; x = 300 gives 3, which the minimum
  // brings back to the last chip, 2.
  const long long i = std::min(count - 1, Numbers::saturating<long long>(x / pitch));
  if (i < 0) return std::nullopt;
  // Drops points in the gap after a chip. Three chips in a row of 312 with spacing 6 are 100 wide
  // with a pitch of 106: x = 103 gives chip 0 but lies past its 100, so nothing is hit, while x =
  // 106 starts chip 1.
  if (!(x - pitch * static_cast<double>(i) <= chip)) return std::nullopt;
  return static_cast<std::size_t>(i);
}

PictureOffer PictureOffer::make(const std::vector<PictureSource>& sources, const std::set<std::string>& writable) {
  if (sources.empty()) return none();
  std::vector<std::optional<PictureFormat>> formats;
  formats.reserve(sources.size());
  for (const auto& source : sources) {
    const auto* picture = std::get_if<PictureSource::Picture>(&source.value);
    // A single item that is not a picture empties the whole offer, even among pictures.
    if (picture == nullptr) return none();
    formats.push_back(picture->format);
  }
  // Stays set only when every picture has the same known format. Two PNGs leave PNG out of the
  // row; a PNG with an AVIF clears it, and an absent value equals no format, so the loop below
  // skips none.
  std::optional<PictureFormat> shared = formats.front();
  if (std::any_of(formats.begin(), formats.end(), [&](const auto& format) { return format != shared; })) {
    shared = std::nullopt;
  }
  PictureOffer offer;
  for (const PictureFormat format : PictureFormats::all) {
    if (format == shared) continue;
    if (writable.contains(std::string(PictureFormats::typeIdentifier(format)))) {
      offer.targets.push_back(PictureTarget::Format{format});
    }
  }
  // Added after the formats so that it comes last, and without consulting `writable`.
  if (sources.size() >= 2) offer.targets.push_back(PictureTarget::OnePDF{});
  offer.count = static_cast<long long>(sources.size());
  return offer;
}

std::optional<PictureTarget> PictureOffer::target(Point point, const Rect& row) const {
  if (!(point.y >= row.minY() && point.y <= row.maxY())) return std::nullopt;
  const auto found = PictureRowLayout::index(point.x - row.minX(), row.width(),
                                             static_cast<long long>(targets.size()), PictureRowLayout::spacing);
  if (!found) return std::nullopt;
  return targets[*found];
}

std::vector<std::string> PictureCopyNames::names(const std::vector<std::string>& pictures,
                                                 const PictureTarget& target, const std::set<std::string>& existing) {
  const auto base = [](const std::string& name) {
    std::string stem = PathRules::deletingExtension(TrayNames::component(name));
    // A name with nothing left before its extension would otherwise give a copy with no base.
    return stem.empty() ? std::string("Picture") : stem;
  };
  std::vector<std::string> candidates;
  if (const auto* format = std::get_if<PictureTarget::Format>(&target.value)) {
    for (const auto& picture : pictures) {
      candidates.push_back(base(picture) + "." + std::string(PictureFormats::fileExtension(format->format)));
    }
  } else if (!pictures.empty()) {
    candidates.push_back(base(pictures.front()) + ".pdf");
  }
  // Candidates can collide with each other: "cat.png" and "cat.avif" share the base "cat" and so
  // ask for the same name in the new format.
  return TrayNames::unique(candidates, existing);
}

std::optional<std::string> PictureConversionResult::message() const {
  if (failures.empty()) return std::nullopt;
  const auto* format = std::get_if<PictureTarget::Format>(&target.value);
  // Tested before the number of failures, because all the pictures go into one file and the first
  // reason speaks for it.
  if (format == nullptr) return Localized::format("The PDF couldn't be made. %@", {failures.front().reason});
  const std::string label(PictureFormats::label(format->format));
  if (failures.size() == 1) {
    return Localized::format("%@ couldn't be copied as %@. %@", {failures.front().name, label, failures.front().reason});
  }
  return Localized::format("%lld pictures couldn't be copied as %@. %@",
                           {static_cast<long long>(failures.size()), label, failures.front().reason});
}

const std::string& PictureConversionResult::unreadable() {
  return Localized::kept("It isn't a picture this Mac can open.");
}

const std::string& PictureConversionResult::unwritable() {
  return Localized::kept("This Mac couldn't write that format.");
}

}  // namespace vantrel

std::size_t std::hash<vantrel::PictureTarget>::operator()(const vantrel::PictureTarget& target) const noexcept {
  // The alternative's index alone tells one PDF from a format; the format's raw value is mixed in
  // below so that different formats spread out, while equal targets still hash alike.
  std::size_t seed = target.value.index();
  if (const auto* format = std::get_if<vantrel::PictureTarget::Format>(&target.value)) {
    const std::size_t payload = std::hash<std::string_view>{}(vantrel::PictureFormats::rawValue(format->format));
    seed ^= payload + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  }
  return seed;
}
