/*
 * Maps file extensions and raw values to audio and document formats, and builds the texts and the
 * hash of a drop box choice. Label, caption and note take the same path: they first ask whether
 * the choice names an output format and build the text around that name, and otherwise switch on
 * the choice's position in its variant. Shared helpers pick the article and the singular or
 * plural, so the caption and the progress note agree for the same count. The hash starts from the
 * same position and mixes in the format's raw value where there is one.
 */
#include "VantrelCore/Clipboard/DropChoice.hpp"

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// The table is taken as a reference to an array, so its length is deduced and one search serves
// both format types. The first matching row wins, and an extension without a row gives nothing.
template <typename Format, std::size_t N>
std::optional<Format> lookUp(const std::pair<std::string_view, Format> (&table)[N], std::string_view extension) {
  // The rows are in lower case, so folding the input lets "WAVE" find "wave" and give wav. A
  // leading dot is not stripped: ".wav" matches no row.
  const std::string lower = Text::lowercased(extension);
  for (const auto& [text, format] : table) {
    if (text == lower) return format;
  }
  return std::nullopt;
}

// Indexed by the enum's numeric value, so the order must follow AudioFormat: wav is 1 and reads
// "wav" here and "WAV" in audioLabels. A new format needs an entry in both arrays and in
// AudioFormats::all.
constexpr std::string_view audioRaw[] = {"m4a", "wav", "aiff"};
constexpr std::string_view audioLabels[] = {"M4A", "WAV", "AIFF"};
// Several spellings can lead to one format, so this table is wider than the raw values: aif, aiff
// and aifc give aiff.
constexpr std::pair<std::string_view, AudioFormat> audioExtensions[] = {
    {"m4a", AudioFormat::m4a},  {"wav", AudioFormat::wav},   {"wave", AudioFormat::wav},
    {"aif", AudioFormat::aiff}, {"aiff", AudioFormat::aiff}, {"aifc", AudioFormat::aiff},
};

// Keeps the order of DocumentFormat, because rawValue indexes it by the enum's value.
constexpr std::string_view documentRaw[] = {"word", "rtf", "text"};
// The result is a broad kind, not the exact file type: odt counts as word, rtfd as rtf and md as
// text. Code that compares the formats can't tell a doc from an odt.
constexpr std::pair<std::string_view, DocumentFormat> documentExtensions[] = {
    {"doc", DocumentFormat::word}, {"docx", DocumentFormat::word}, {"odt", DocumentFormat::word},
    {"rtf", DocumentFormat::rtf},  {"rtfd", DocumentFormat::rtf},  {"txt", DocumentFormat::text},
    {"text", DocumentFormat::text}, {"md", DocumentFormat::text},  {"markdown", DocumentFormat::text},
};

}  // namespace

// The view points at a string literal, so it stays valid for the whole run. A number outside 0 to
// 2 cast to the enum would read past the table.
std::string_view AudioFormats::rawValue(AudioFormat format) { return audioRaw[static_cast<std::size_t>(format)]; }

// Inverts rawValue by trying the formats in turn, so the two can't drift apart. The match is
// exact: "aiff" is found, while "AIFF" and "aif" give nothing.
std::optional<AudioFormat> AudioFormats::fromRawValue(std::string_view raw) {
  for (const AudioFormat format : all) {
    if (rawValue(format) == raw) return format;
  }
  return std::nullopt;
}

std::string_view AudioFormats::label(AudioFormat format) { return audioLabels[static_cast<std::size_t>(format)]; }
// DropNames puts this on converted sound files, so changing a raw value also changes the names of
// new files.
std::string_view AudioFormats::fileExtension(AudioFormat format) { return rawValue(format); }

std::optional<AudioFormat> AudioFormats::ofFileExtension(std::string_view extension) {
  return lookUp(audioExtensions, extension);
}

std::string_view DocumentFormats::rawValue(DocumentFormat format) {
  return documentRaw[static_cast<std::size_t>(format)];
}

// The same inverse search as for audio. "text" is a raw value but "txt" is not, so extensions have
// to go through ofFileExtension.
std::optional<DocumentFormat> DocumentFormats::fromRawValue(std::string_view raw) {
  for (const DocumentFormat format : all) {
    if (rawValue(format) == raw) return format;
  }
  return std::nullopt;
}

std::optional<DocumentFormat> DocumentFormats::ofFileExtension(std::string_view extension) {
  return lookUp(documentExtensions, extension);
}

namespace {

// The drop box's article rule: "an" before a label that opens with A, E, I,
// O, M or R; an empty label takes "a".
bool takesAn(std::string_view label) {
  // Looks at the first character alone, and in upper case: "MP4" takes "an", "PDF" and "WAV" take
  // "a". The empty test must come first, because front() on an empty view is undefined.
  return !label.empty() && std::string_view("AEIOMR").find(label.front()) != std::string_view::npos;
}

// Zero and negative counts read as one.
bool isOne(long long count) { return count < 2; }

// The whole sentence is chosen, not just the article. In English, "MP4" with a count of 1 gives
// "Make an MP4 copy" and with 3 gives "Make 3 MP4 copies", where no article is needed.
std::string makeCopies(std::string_view label, long long count) {
  if (isOne(count)) {
    return Localized::format(takesAn(label) ? "Make an %@ copy" : "Make a %@ copy", {std::string(label)});
  }
  return Localized::format("Make %lld %@ copies", {count, std::string(label)});
}

// Takes no count, because the number of dropped files doesn't tell how many pages come out.
std::string makeOfEachPage(std::string_view label) {
  return Localized::format(takesAn(label) ? "Make an %@ of each page" : "Make a %@ of each page",
                           {std::string(label)});
}

// The progress counterpart of makeCopies. In the plural the count must come before the label, to
// match the order of %lld and %@.
std::string makingCopies(std::string_view label, long long count) {
  if (isOne(count)) {
    return Localized::format(takesAn(label) ? "Making an %@ copy on the shelf" : "Making a %@ copy on the shelf",
                             {std::string(label)});
  }
  return Localized::format("Making %lld %@ copies on the shelf", {count, std::string(label)});
}

std::string makingOfEachPage(std::string_view label) {
  return Localized::format(
      takesAn(label) ? "Making an %@ of each page on the shelf" : "Making a %@ of each page on the shelf",
      {std::string(label)});
}

// One text for one file, another with the count for several.
std::string oneOrMore(long long count, std::string_view one, std::string_view more) {
  return isOne(count) ? Localized::text(one) : Localized::format(more, {count});
}

// The label of a format chip that names its output format: a copy in that
// format or a picture of each page.
std::optional<std::string_view> formatLabel(const DropChoice::Value& value) {
  // A chip that answers here bypasses the switches in label, caption and note. OnePDF and GIF also
  // name a format but give nothing, because their captions are not plain "copy" sentences.
  if (const auto* picture = std::get_if<DropChoice::Picture>(&value)) return PictureFormats::label(picture->format);
  if (const auto* pages = std::get_if<DropChoice::Pages>(&value)) return PictureFormats::label(pages->format);
  if (const auto* audio = std::get_if<DropChoice::Audio>(&value)) return AudioFormats::label(audio->format);
  if (std::holds_alternative<DropChoice::MP4>(value)) return "MP4";
  if (std::holds_alternative<DropChoice::DocumentPDF>(value)) return "PDF";
  if (std::holds_alternative<DropChoice::RTF>(value)) return "RTF";
  return std::nullopt;
}

// The position of a case in declared order, for switching on `position()`.
template <typename Case, typename Variant>
struct PositionOf;
// Specialised on the variant, so the order is read from DropChoice::Value itself and needs no
// second list.
template <typename Case, typename... Cases>
struct PositionOf<Case, std::variant<Cases...>> {
  // Counts the cases ahead of the wanted one: the fold adds 1 per case until it is found and 0
  // from then on. For OnePDF, Picture adds 1 and the next step finds the match, leaving 1. A type
  // outside the variant would give 20, which position() can't return for these twenty cases.
  static constexpr std::size_t value = [] {
    std::size_t position = 0;
    bool found = false;
    ((found = found || std::is_same_v<Case, Cases>, position += found ? 0 : 1), ...);
    return position;
  }();
};
template <typename Case>
constexpr std::size_t at = PositionOf<Case, DropChoice::Value>::value;

// Pins the first chip, the last format chip and the last action chip. Inserting a chip before
// NameInOrder stops the build here, but one appended after it does not, so isAction and the three
// switches need a look in either case.
static_assert(at<DropChoice::Picture> == 0 && at<DropChoice::Zip> == 10 && at<DropChoice::NameInOrder> == 19);

template <typename... Cases>
bool is(const DropChoice::Value& value) {
  return (std::holds_alternative<Cases>(value) || ...);
}

}  // namespace

bool DropChoice::isAction() const {
  // Names the cases one by one, now positions 11 to 19, instead of comparing positions. A new
  // action chip has to be added to this list as well.
  return is<Smaller, CutOut, CopyText, NoLocation, SplitPages, NoSound, WriteItOut, NotesFromIt, NameInOrder>(value);
}

std::string DropChoice::label(long long count) const {
  // A format's name is returned unchanged whatever the count. Below this, the count affects the
  // one-PDF label alone.
  if (const auto format = formatLabel(value)) return std::string(*format);
  // A chip with neither a format label nor a case here would fall to the default and be shown as
  // "Name in order". The switches in caption and note have the same trap with their own default
  // texts.
  switch (position()) {
    case at<DropChoice::OnePDF>:
      return count == 1 ? std::string("PDF") : Localized::text("One PDF");
    case at<DropChoice::TextFile>:
      return Localized::text("Text file");
    case at<DropChoice::GIF>:
      return "GIF";
    case at<DropChoice::SoundOnly>:
      return Localized::text("M4A (sound only)");
    case at<DropChoice::Zip>:
      return "Zip";
    case at<DropChoice::Smaller>:
      return Localized::text("Smaller");
    case at<DropChoice::CutOut>:
      return Localized::text("Remove background");
    case at<DropChoice::CopyText>:
      return Localized::text("Copy text");
    case at<DropChoice::NoLocation>:
      return Localized::text("No location");
    case at<DropChoice::SplitPages>:
      return Localized::text("Split pages");
    case at<DropChoice::NoSound>:
      return Localized::text("No sound");
    case at<DropChoice::WriteItOut>:
      return Localized::text("Write it out");
    case at<DropChoice::NotesFromIt>:
      return Localized::text("Notes from it");
    default:  // nameInOrder; the chips named by a format were answered above
      return Localized::text("Name in order");
  }
}

std::string DropChoice::caption(long long count) const {
  // Pages must be tested first, because formatLabel answers for it too and the next line would
  // then describe a plain copy. For the same reason the dereference has a value here.
  if (is<Pages>(value)) return makeOfEachPage(*formatLabel(value));
  if (const auto format = formatLabel(value)) return makeCopies(*format, count);
  switch (position()) {
    case at<DropChoice::OnePDF>:
      return oneOrMore(count, "Make a PDF of it", "Put all %lld in one PDF");
    case at<DropChoice::TextFile>:
      // Neither text shows the number, so isOne just picks between "it" and "each".
      return Localized::text(isOne(count) ? "Make a text file of the words in it"
                                          : "Make a text file of the words in each");
    case at<DropChoice::GIF>:
      // The number filled in is the length from gifSeconds, so this reads "first 10 seconds"
      // however many videos were dropped.
      return Localized::format("Make a GIF of it (first %lld seconds)", {gifSeconds});
    case at<DropChoice::SoundOnly>:
      return Localized::text("Keep only the sound, as an M4A");
    case at<DropChoice::Zip>:
      return oneOrMore(count, "Put it in a zip", "Put all %lld in one zip");
    case at<DropChoice::Smaller>:
      return oneOrMore(count, "Make a smaller copy, good for email", "Make %lld smaller copies");
    case at<DropChoice::CutOut>:
      return Localized::text("Remove the background, leaving it see-through");
    case at<DropChoice::CopyText>:
      return Localized::text("Copy the words in it, to paste anywhere");
    case at<DropChoice::NoLocation>:
      return Localized::text("Make a copy without where it was taken");
    case at<DropChoice::SplitPages>:
      return Localized::text("Make a PDF of each page");
    case at<DropChoice::NoSound>:
      return oneOrMore(count, "Make a copy with no sound", "Make %lld copies with no sound");
    case at<DropChoice::WriteItOut>:
      return Localized::text("Write out what's said, to paste anywhere");
    case at<DropChoice::NotesFromIt>:
      return Localized::text("Get notes from it, the way a call gets them");
    default:  // nameInOrder; the chips named by a format were answered above
      return Localized::text("Copy them named in order: 1, 2, 3\u2026");
  }
}

// Tests in the same order as caption, page pictures first, so a chip's note describes the same
// work as its caption. A new case there needs its partner here.
std::string DropChoice::note(long long count) const {
  if (is<Pages>(value)) return makingOfEachPage(*formatLabel(value));
  if (const auto format = formatLabel(value)) return makingCopies(*format, count);
  switch (position()) {
    case at<DropChoice::OnePDF>:
      return oneOrMore(count, "Making a PDF of it on the shelf", "Putting all %lld in one PDF on the shelf");
    case at<DropChoice::TextFile>:
      return Localized::text(isOne(count) ? "Making a text file of the words in it on the shelf"
                                          : "Making a text file of the words in each on the shelf");
    case at<DropChoice::GIF>:
      return Localized::format("Making a GIF of it (first %lld seconds) on the shelf", {gifSeconds});
    case at<DropChoice::SoundOnly>:
      return Localized::text("Keeping only the sound on the shelf");
    case at<DropChoice::Zip>:
      return oneOrMore(count, "Putting it in a zip on the shelf", "Putting all %lld in one zip on the shelf");
    case at<DropChoice::Smaller>:
      return oneOrMore(count, "Making a smaller copy on the shelf", "Making %lld smaller copies on the shelf");
    case at<DropChoice::CutOut>:
      return Localized::text("Removing the background on the shelf");
    // This note and those for WriteItOut and NotesFromIt leave out the shelf, in line with
    // DropNames::names, which gives no file name for these three.
    case at<DropChoice::CopyText>:
      return Localized::text("Reading the words, then they're yours to paste");
    case at<DropChoice::NoLocation>:
      return Localized::text("Making a copy without where it was taken on the shelf");
    case at<DropChoice::SplitPages>:
      return Localized::text("Making a PDF of each page on the shelf");
    case at<DropChoice::NoSound>:
      return oneOrMore(count, "Making a copy with no sound on the shelf", "Making %lld copies with no sound on the shelf");
    case at<DropChoice::WriteItOut>:
      return Localized::text("Listening, then the words are yours to paste");
    case at<DropChoice::NotesFromIt>:
      return Localized::text("Getting notes from it, in Calls");
    default:  // nameInOrder; the chips named by a format were answered above
      return Localized::text("Copying them named in order on the shelf");
  }
}

}  // namespace vantrel

std::size_t std::hash<vantrel::DropChoice>::operator()(const vantrel::DropChoice& choice) const noexcept {
  using vantrel::DropChoice;
  // The position alone tells apart the cases without a format; Zip, for example, hashes to 10.
  std::size_t seed = choice.position();
  std::string_view payload;
  if (const auto* picture = std::get_if<DropChoice::Picture>(&choice.value)) {
    payload = vantrel::PictureFormats::rawValue(picture->format);
  } else if (const auto* pages = std::get_if<DropChoice::Pages>(&choice.value)) {
    payload = vantrel::PictureFormats::rawValue(pages->format);
  } else if (const auto* audio = std::get_if<DropChoice::Audio>(&choice.value)) {
    payload = vantrel::AudioFormats::rawValue(audio->format);
  } else {
    // The remaining structs are empty, so an equal position already means an equal choice and
    // there is nothing more to mix in.
    return seed;
  }
  // Equal choices have the same position and raw value and so the same hash, as unordered
  // containers require. A Picture and a Pages of one format start from 0 and 2, which helps keep
  // them apart.
  seed ^= std::hash<std::string_view>{}(payload) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}
