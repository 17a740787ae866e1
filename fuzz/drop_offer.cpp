// Any dropped names (split at NUL bytes; the first byte picks what the Mac
// can do), each classified by its extension as a host would: the offer's
// rows hold each chip once, format chips first and actions after, with the
// drop's count; every chip has words; and every output name is fresh,
// distinct and a plain name, whatever the dropped names hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Clipboard/DropNames.hpp"
#include "VantrelCore/Clipboard/DropOffer.hpp"
#include "VantrelCore/Clipboard/DropPocket.hpp"
#include "VantrelCore/Clipboard/PictureConversion.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

namespace {

// The order of the tests decides the kind. The trailing slash is looked at before the extension,
// so "a.png/" is a folder and not a picture. The format tables come next and the first match wins;
// only the plain strings below them are compared in lower case here.
DropSource sourceOf(const std::string& name) {
  if (!name.empty() && name.back() == '/') return DropSource::Folder{};
  const std::string extension = PathRules::extension(name);
  if (const auto picture = PictureFormats::ofFileExtension(extension)) return DropSource::Picture{picture};
  if (const auto audio = AudioFormats::ofFileExtension(extension)) return DropSource::Audio{audio};
  if (const auto document = DocumentFormats::ofFileExtension(extension)) return DropSource::Document{document};
  const std::string lower = Text::lowercased(extension);
  if (lower == "pdf") return DropSource::PDF{};
  if (lower == "mp4" || lower == "mov") return DropSource::Video{lower == "mp4"};
  // A picture with no known format, which the tables above can't give; it goes into the picture
  // row with an empty format.
  if (lower == "image") return DropSource::Picture{std::nullopt};
  return DropSource::Other{};
}

// Two sets are needed: `existing` catches a clash with names already there, `seen` catches two
// equal names within this one batch.
void checkNames(const std::vector<std::string>& names, const std::set<std::string>& existing) {
  std::set<std::string> seen;
  for (const auto& name : names) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) std::abort();
    for (const char c : name) {
      // Without the cast, a platform with signed char would see the bytes of non-ASCII UTF-8 as
      // negative, so below 0x20, and abort on good names.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    }
    if (existing.contains(name) || !seen.insert(name).second) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> names;
  // The bytes "a\0\0b" give "a", "" and "b", so empty names do occur. A NUL at the very end adds
  // no empty name, because start then equals the size. Names past the 64th are dropped.
  for (std::size_t start = 0; start < input.size() && names.size() < 64;) {
    const std::size_t cut = std::min(input.find('\0', start), input.size());
    names.emplace_back(input.substr(start, cut - start));
    start = cut + 1;
  }

  DropAbilities abilities{{}, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
  for (std::size_t i = 0; i < PictureFormats::all.size(); ++i) {
    // Five flag bits are shared by all formats, so formats five places apart switch together:
    // flags 0x08 shifts to 1 and turns on formats 0, 5, 10 and so on.
    if ((flags >> 3) & (1 << (i % 5))) {
      abilities.writablePictures.insert(std::string(PictureFormats::typeIdentifier(PictureFormats::all[i])));
    }
  }
  std::vector<DropSource> sources;
  for (const auto& name : names) sources.push_back(sourceOf(name));

  const DropOffer offer = DropOffer::make(sources, abilities);
  // Checked both ways: an offer without chips must equal none() as a whole, and none() must count
  // as empty.
  if (offer.isEmpty() != (offer == DropOffer::none())) std::abort();
  if (!offer.isEmpty() && offer.count != static_cast<long long>(sources.size())) std::abort();
  for (const auto& choice : offer.formats) {
    if (choice.isAction()) std::abort();
  }
  for (const auto& choice : offer.actions) {
    if (!choice.isAction()) std::abort();
  }
  const auto all = offer.all();
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      if (all[i] == all[j]) std::abort();
    }
  }

  // The dropped names themselves count as taken, so no output may reuse the name of an input.
  const std::set<std::string> existing(names.begin(), names.end());
  // The top bit also takes part in choosing the writable pictures above, so the two settings are
  // not independent.
  const std::optional<std::set<std::string>> keeps =
      (flags & 0x80) ? std::optional<std::set<std::string>>(std::set<std::string>{"jpg", "png"}) : std::nullopt;
  for (const auto& choice : all) {
    if (choice.label(offer.count).empty() || choice.caption(offer.count).empty() ||
        choice.note(offer.count).empty()) {
      std::abort();
    }
    checkNames(DropNames::names(names, choice, existing, keeps, "jpg"), existing);
    if (DropPocketNote::done(DropPocketTarget::Choice{choice}, offer.count).line.empty()) std::abort();
  }

  // The pocket's hit test for a point taken from the input's bytes.
  const DropPocketLayout layout(offer);
  // Flags reach 255 and names 64, so x runs from 0 to 561 and y from 0 to 480.
  const Point point{static_cast<double>(flags) * 2.2, static_cast<double>(names.size()) * 7.5};
  const DropPocketTarget target = layout.target(point, offer);
  if (const auto* chip = std::get_if<DropPocketTarget::Choice>(&target.value)) {
    if (std::find(all.begin(), all.end(), chip->choice) == all.end()) std::abort();
  }

  // One entry is pushed for each source, pictures or not, so this list keeps the length and order
  // of `names`.
  std::vector<PictureSource> pictures;
  for (const auto& source : sources) {
    if (const auto* picture = std::get_if<DropSource::Picture>(&source.value)) {
      pictures.push_back(PictureSource::Picture{picture->format});
    } else {
      pictures.push_back(PictureSource::Other{});
    }
  }
  const PictureOffer row = PictureOffer::make(pictures, abilities.writablePictures);
  for (const auto& target : row.targets) checkNames(PictureCopyNames::names(names, target, existing), existing);
  return 0;
}
