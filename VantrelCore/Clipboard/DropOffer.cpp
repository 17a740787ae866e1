/*
 * Decides which chips a drop gets from the kinds of its files and what the Mac can do. The rules
 * run as one chain: a drop of a single known kind gets that kind's chips, and mixed, folder or
 * unknown drops reach a general branch built around the zip. Formats and actions are filled in
 * showing order, so the order of the push_back calls is what the user sees. Conversions to a
 * format the whole drop already shares are left out.
 */
#include "VantrelCore/Clipboard/DropOffer.hpp"

#include <algorithm>

namespace vantrel {

// Uses the same type identifiers as keys that make looks up, so each picture format passes its
// writable test.
DropAbilities DropAbilities::everything() {
  DropAbilities abilities;
  for (const PictureFormat format : PictureFormats::all) {
    abilities.writablePictures.insert(std::string(PictureFormats::typeIdentifier(format)));
  }
  abilities.cutsOut = true;
  abilities.writesOut = true;
  abilities.takesNotes = true;
  return abilities;
}

std::vector<DropChoice> DropOffer::all() const {
  std::vector<DropChoice> out = formats;
  out.insert(out.end(), actions.begin(), actions.end());
  return out;
}

namespace {

// True for an empty list, so make has to turn away empty drops before it asks.
template <typename Case>
bool every(const std::vector<DropSource>& sources) {
  return std::all_of(sources.begin(), sources.end(),
                     [](const DropSource& source) { return std::holds_alternative<Case>(source.value); });
}

// The one format that every source of the case has, known and equal; nothing
// when one is unknown or two differ. The sources are all of kind `Case`.
template <typename Case>
auto sharedFormat(const std::vector<DropSource>& sources) -> decltype(Case{}.format) {
  // Needs at least one source, and each must hold Case, or std::get throws; make checks both
  // first. Two JPEGs give jpeg, while a JPEG and a PNG, or a JPEG and an unknown picture, give
  // nothing.
  const auto first = std::get<Case>(sources.front().value).format;
  for (const auto& source : sources) {
    if (std::get<Case>(source.value).format != first) return std::nullopt;
  }
  return first;
}

}  // namespace

DropOffer DropOffer::make(const std::vector<DropSource>& sources, const DropAbilities& abilities) {
  // Must come before the kind tests, which an empty list would pass, and before sharedFormat reads
  // the first source.
  if (sources.empty()) return none();
  const auto n = static_cast<long long>(sources.size());
  const bool several = n > 1;
  const auto writable = [&](PictureFormat format) {
    return abilities.writablePictures.contains(std::string(PictureFormats::typeIdentifier(format)));
  };
  DropOffer offer;
  offer.count = n;
  auto& formats = offer.formats;
  auto& actions = offer.actions;

  if (every<DropSource::Picture>(sources)) {
    const auto shared = sharedFormat<DropSource::Picture>(sources);
    for (const PictureFormat format : PictureFormats::all) {
      // An empty optional differs from every format, so a drop without a shared format is offered
      // all the writable ones. For two PNGs the PNG chip is left out.
      if (writable(format) && format != shared) formats.push_back(DropChoice::Picture{format});
    }
    formats.push_back(DropChoice::OnePDF{});
    actions.push_back(DropChoice::Smaller{});
    if (abilities.cutsOut) actions.push_back(DropChoice::CutOut{});
    actions.push_back(DropChoice::CopyText{});
    actions.push_back(DropChoice::NoLocation{});
  } else if (every<DropSource::PDF>(sources)) {
    for (const PictureFormat format : {PictureFormat::jpeg, PictureFormat::png, PictureFormat::tiff}) {
      if (writable(format)) formats.push_back(DropChoice::Pages{format});
    }
    formats.push_back(DropChoice::TextFile{});
    // Joining takes at least two PDFs, whereas pictures get this chip even for one, since there it
    // is a conversion.
    if (several) formats.push_back(DropChoice::OnePDF{});
    actions.push_back(DropChoice::Smaller{});
    actions.push_back(DropChoice::CopyText{});
    actions.push_back(DropChoice::SplitPages{});
  } else if (every<DropSource::Video>(sources)) {
    const bool allMP4 = std::all_of(sources.begin(), sources.end(), [](const DropSource& source) {
      return std::get<DropSource::Video>(source.value).isMP4;
    });
    // One video that isn't an MP4 is enough to offer the chip for the whole drop.
    if (!allMP4) formats.push_back(DropChoice::MP4{});
    formats.push_back(DropChoice::GIF{});
    formats.push_back(DropChoice::SoundOnly{});
    actions.push_back(DropChoice::Smaller{});
    actions.push_back(DropChoice::NoSound{});
  } else if (every<DropSource::Audio>(sources)) {
    const auto shared = sharedFormat<DropSource::Audio>(sources);
    for (const AudioFormat format : AudioFormats::all) {
      if (format != shared) formats.push_back(DropChoice::Audio{format});
    }
    if (abilities.writesOut) actions.push_back(DropChoice::WriteItOut{});
    // Notes are limited to one recording, while writing out the speech is offered for several as
    // well.
    if (abilities.takesNotes && n == 1) actions.push_back(DropChoice::NotesFromIt{});
  } else if (every<DropSource::Document>(sources)) {
    const auto shared = sharedFormat<DropSource::Document>(sources);
    formats.push_back(DropChoice::DocumentPDF{});
    // Text files lose the text chip and RTF files the RTF chip, but only when the whole drop
    // shares that format. A txt dropped with an rtf keeps both.
    if (shared != DocumentFormat::text) formats.push_back(DropChoice::TextFile{});
    if (shared != DocumentFormat::rtf) formats.push_back(DropChoice::RTF{});
    if (several) formats.push_back(DropChoice::OnePDF{});
    actions.push_back(DropChoice::CopyText{});
  } else {
    // Reached by mixed kinds, by folders and by files of kind Other, even when they are all alike.
    const bool anyFolder = std::any_of(sources.begin(), sources.end(), [](const DropSource& source) {
      return std::holds_alternative<DropSource::Folder>(source.value);
    });
    // A single file of no kind the drop box knows gets nothing at all.
    if (n == 1 && !anyFolder) return none();
    formats.push_back(DropChoice::Zip{});
    // A picture with a PDF gets the zip, one PDF and name-in-order; a picture with a folder gets
    // the zip alone.
    const bool allPaged = std::all_of(sources.begin(), sources.end(), [](const DropSource& source) {
      return std::holds_alternative<DropSource::Picture>(source.value) ||
             std::holds_alternative<DropSource::Document>(source.value) ||
             std::holds_alternative<DropSource::PDF>(source.value);
    });
    if (allPaged) formats.push_back(DropChoice::OnePDF{});
    if (several && !anyFolder) actions.push_back(DropChoice::NameInOrder{});
    // Returns here because the shared ending below adds name-in-order without looking for folders.
    // The single-kind branches that reach it can't contain one.
    return offer;
  }
  if (several) actions.push_back(DropChoice::NameInOrder{});
  return offer;
}

}  // namespace vantrel
