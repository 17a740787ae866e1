/*
 * Works out the file names a drop box choice will produce and words the message for files that
 * failed. Each source name is split into a base and an extension, the kind of choice decides how
 * many candidates are built from those parts, and a last step makes the candidates unique within
 * the shelf's folder. The failure message reuses the choice's own label, so it names the chip as
 * the drop box does for a single file.
 */
#include "VantrelCore/Clipboard/DropNames.hpp"

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// The extension is held without its dot and in its original case; the dot is put back when a name
// is assembled.
struct Parts {
  std::string base;
  std::string extension;
};

// The source is reduced by TrayNames::component before it is split, so base and extension come
// from the same cleaned name. A base that ends up empty becomes the localised "File", which keeps
// later names from starting with a bare suffix or dot.
Parts partsOf(const std::string& source) {
  const std::string name = TrayNames::component(source);
  std::string base = PathRules::deletingExtension(name);
  if (base.empty()) base = Localized::text("File");
  return {std::move(base), PathRules::extension(name)};
}

// The suffix pattern and the output extension of a choice that makes one
// file per source named after it; nothing for the other choices.
struct PerSource {
  // When absent, the base is used as it stands, as for plain conversions: "trip.mov" made into an
  // MP4 becomes "trip.mp4".
  std::optional<std::string_view> suffix;  // a pattern with "%@" for the base
  std::string extension;
};

}  // namespace

std::vector<std::string> DropNames::names(const std::vector<std::string>& sources, const DropChoice& choice,
                                          const std::set<std::string>& existing,
                                          const std::optional<std::set<std::string>>& keeps,
                                          const std::string& fallback) {
  std::vector<Parts> parts;
  parts.reserve(sources.size());
  for (const auto& source : sources) parts.push_back(partsOf(source));

  // Lower case is used for the lookup alone and the original spelling is returned: with "jpg" in
  // the set, "JPG" stays "JPG". An extension missing from the set, even an empty one, is replaced
  // by the fallback.
  const auto kept = [&](const std::string& extension) {
    if (!keeps || keeps->contains(Text::lowercased(extension))) return extension;
    return fallback;
  };
  const auto& value = choice.value;
  std::vector<std::string> candidates;
  // The empty branch matters: without it these choices would reach the last else and get names
  // ending in "(no sound)".
  if (std::holds_alternative<DropChoice::CopyText>(value) || std::holds_alternative<DropChoice::WriteItOut>(value) ||
      std::holds_alternative<DropChoice::NotesFromIt>(value)) {
    // These put words on the pasteboard or among the calls: no file.
  } else if (std::holds_alternative<DropChoice::Pages>(value) || std::holds_alternative<DropChoice::SplitPages>(value)) {
    // No extension is added, so "report.pdf" gives "report pages" in English.
    for (const auto& part : parts) candidates.push_back(Localized::format("%@ pages", {part.base}));
  } else if (std::holds_alternative<DropChoice::OnePDF>(value)) {
    // One output for the whole drop, named after the first file. The check guards front(), which
    // is undefined on an empty list.
    if (!parts.empty()) candidates.push_back(parts.front().base + ".pdf");
  } else if (std::holds_alternative<DropChoice::Zip>(value)) {
    if (parts.size() == 1) {
      candidates.push_back(parts.front().base + ".zip");
    } else if (!parts.empty()) {
      // The extension is appended outside the localised pattern, so a translation can't alter it.
      // Dropping "a.png" and "b.pdf" gives "a and more.zip" in English.
      candidates.push_back(Localized::format("%@ and more", {parts.front().base}) + ".zip");
    }
  } else if (std::holds_alternative<DropChoice::NameInOrder>(value)) {
    // The base comes from the first file but the extension from the file being copied: "beach.png"
    // and "dog.JPG" become "beach 1.png" and "beach 2.JPG". Numbers follow drop order and start at
    // 1.
    for (std::size_t i = 0; i < parts.size(); ++i) {
      std::string name = parts.front().base + " " + std::to_string(i + 1);
      if (!parts[i].extension.empty()) name += "." + parts[i].extension;
      candidates.push_back(std::move(name));
    }
  } else {
    for (const auto& part : parts) {
      PerSource per;
      if (const auto* picture = std::get_if<DropChoice::Picture>(&value)) {
        per.extension = PictureFormats::fileExtension(picture->format);
      } else if (const auto* audio = std::get_if<DropChoice::Audio>(&value)) {
        per.extension = AudioFormats::fileExtension(audio->format);
      } else if (std::holds_alternative<DropChoice::DocumentPDF>(value)) {
        per.extension = "pdf";
      } else if (std::holds_alternative<DropChoice::TextFile>(value)) {
        per.extension = "txt";
      } else if (std::holds_alternative<DropChoice::MP4>(value)) {
        per.extension = "mp4";
      } else if (std::holds_alternative<DropChoice::GIF>(value)) {
        per.extension = "gif";
      } else if (std::holds_alternative<DropChoice::RTF>(value)) {
        per.extension = "rtf";
      } else if (std::holds_alternative<DropChoice::SoundOnly>(value)) {
        per = {"%@ (sound)", "m4a"};
      } else if (std::holds_alternative<DropChoice::Smaller>(value)) {
        per = {"%@ (smaller)", kept(part.extension)};
      } else if (std::holds_alternative<DropChoice::CutOut>(value)) {
        per = {"%@ (no background)", "png"};
      } else if (std::holds_alternative<DropChoice::NoLocation>(value)) {
        per = {"%@ (no location)", kept(part.extension)};
      } else {  // noSound
        // The last else takes whatever is left, so a new per-file choice needs its own branch
        // above or its files will be named as having no sound.
        per = {"%@ (no sound)", kept(part.extension)};
      }
      std::string name = per.suffix ? Localized::format(*per.suffix, {part.base}) : part.base;
      // Skipping an empty extension avoids a name that ends in a dot, for a source without one or
      // an empty fallback.
      if (!per.extension.empty()) name += "." + per.extension;
      candidates.push_back(std::move(name));
    }
  }

  // Candidates can clash among themselves: "a.png" and "a.tiff" both turn into "a.pdf" for a
  // one-PDF-per-document style of naming, so uniqueness is settled here over the whole list and
  // not per file.
  return TrayNames::unique(candidates, existing);
}

std::optional<std::string> DropWorkResult::message() const {
  if (failures.empty()) return std::nullopt;
  // A count of 1 is passed however many files failed, so the one-PDF chip reads "PDF" and not "One
  // PDF".
  const std::string label = choice.label(1);
  if (failures.size() == 1) {
    return Localized::format("%@: %@ didn't work. %@", {failures.front().name, label, failures.front().reason});
  }
  // Only the first reason is shown, even if the others differ. Three failed videos could read "3
  // files: MP4 didn't work. This Mac couldn't open it." The cast gives the size the type that %lld
  // expects.
  return Localized::format("%lld files: %@ didn't work. %@",
                           {static_cast<long long>(failures.size()), label, failures.front().reason});
}

// These reasons are full sentences with their own full stop, because message() places them last
// and adds no punctuation.
const std::string& DropWorkResult::unreadable() { return Localized::kept("This Mac couldn't open it."); }
const std::string& DropWorkResult::unwritable() { return Localized::kept("This Mac couldn't write that."); }
const std::string& DropWorkResult::noWords() { return Localized::kept("There were no words in it to copy."); }
const std::string& DropWorkResult::noSpeech() { return Localized::kept("Nobody could be heard in it."); }
const std::string& DropWorkResult::noSubject() {
  return Localized::kept("It couldn't tell what to keep. Try a photo of a person, a pet or a thing.");
}
const std::string& DropWorkResult::noSound() { return Localized::kept("There's no sound in it."); }
const std::string& DropWorkResult::alreadySmall() { return Localized::kept("It's already about as small as it gets."); }

}  // namespace vantrel
