#pragma once
// One chip of the drop box under the notch: a format chip that makes
// converted copies on the shelf, or an action chip that does something with
// the dropped files; with its label, the caption under the pointer and the
// note shown while it works. The drop box's texts use the article "an" before
// labels that open with A, E, I, O, M or R (an MP4, an RTF) and the singular
// for any count below 2 (the picture row has rules of its own).
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "VantrelCore/Clipboard/PictureFormat.hpp"

namespace vantrel {

enum class AudioFormat { m4a, wav, aiff };

namespace AudioFormats {
inline constexpr std::array<AudioFormat, 3> all = {AudioFormat::m4a, AudioFormat::wav, AudioFormat::aiff};
// "m4a", "wav", "aiff": also the file extension.
std::string_view rawValue(AudioFormat format);
std::optional<AudioFormat> fromRawValue(std::string_view raw);
// "M4A", "WAV", "AIFF" (not localised).
std::string_view label(AudioFormat format);
std::string_view fileExtension(AudioFormat format);
// The extension in lower case, exactly: m4a; wav wave; aif aiff aifc.
std::optional<AudioFormat> ofFileExtension(std::string_view extension);
}  // namespace AudioFormats

enum class DocumentFormat { word, rtf, text };

namespace DocumentFormats {
inline constexpr std::array<DocumentFormat, 3> all = {DocumentFormat::word, DocumentFormat::rtf, DocumentFormat::text};
// "word", "rtf", "text".
std::string_view rawValue(DocumentFormat format);
std::optional<DocumentFormat> fromRawValue(std::string_view raw);
// The extension in lower case, exactly: doc docx odt; rtf rtfd; txt text md markdown.
std::optional<DocumentFormat> ofFileExtension(std::string_view extension);
}  // namespace DocumentFormats

struct DropChoice {
  // The twenty chips in declared order; the first eleven are format chips.
  struct Picture {  // a copy of each picture in the format
    PictureFormat format = PictureFormat::png;
    bool operator==(const Picture&) const = default;
  };
  struct OnePDF {  // one PDF of all the files
    bool operator==(const OnePDF&) const = default;
  };
  struct Pages {  // a picture of each page of each PDF
    PictureFormat format = PictureFormat::png;
    bool operator==(const Pages&) const = default;
  };
  struct TextFile {  // a text file of the words in each file
    bool operator==(const TextFile&) const = default;
  };
  struct MP4 {  // an MP4 copy of each video
    bool operator==(const MP4&) const = default;
  };
  struct GIF {  // a GIF of the first `gifSeconds` of each video
    bool operator==(const GIF&) const = default;
  };
  struct SoundOnly {  // an M4A of each video's sound
    bool operator==(const SoundOnly&) const = default;
  };
  struct Audio {  // a copy of each sound file in the format
    AudioFormat format = AudioFormat::m4a;
    bool operator==(const Audio&) const = default;
  };
  struct DocumentPDF {  // a PDF copy of each document
    bool operator==(const DocumentPDF&) const = default;
  };
  struct RTF {  // an RTF copy of each document
    bool operator==(const RTF&) const = default;
  };
  struct Zip {  // one zip archive of all the files
    bool operator==(const Zip&) const = default;
  };
  struct Smaller {  // a smaller copy of each file
    bool operator==(const Smaller&) const = default;
  };
  struct CutOut {  // a picture with its background removed
    bool operator==(const CutOut&) const = default;
  };
  struct CopyText {  // the words in the files, onto the pasteboard
    bool operator==(const CopyText&) const = default;
  };
  struct NoLocation {  // pictures without where they were taken
    bool operator==(const NoLocation&) const = default;
  };
  struct SplitPages {  // a PDF of each page
    bool operator==(const SplitPages&) const = default;
  };
  struct NoSound {  // videos with no sound
    bool operator==(const NoSound&) const = default;
  };
  struct WriteItOut {  // what a recording says, onto the pasteboard
    bool operator==(const WriteItOut&) const = default;
  };
  struct NotesFromIt {  // notes from a recording, landing among the calls
    bool operator==(const NotesFromIt&) const = default;
  };
  struct NameInOrder {  // copies named in order 1, 2, 3
    bool operator==(const NameInOrder&) const = default;
  };
  using Value = std::variant<Picture, OnePDF, Pages, TextFile, MP4, GIF, SoundOnly, Audio, DocumentPDF, RTF, Zip,
                             Smaller, CutOut, CopyText, NoLocation, SplitPages, NoSound, WriteItOut, NotesFromIt,
                             NameInOrder>;
  Value value;

  template <typename Case>
    requires std::is_constructible_v<Value, Case>
  DropChoice(Case c) : value(std::move(c)) {}
  bool operator==(const DropChoice&) const = default;

  // The length in seconds of the stretch of video that a GIF covers.
  static constexpr long long gifSeconds = 10;

  // The case's position in declared order (0 to 19).
  std::size_t position() const { return value.index(); }
  bool isAction() const;

  // `count` is the number of dropped files. Localised where the words are
  // more than a format's name.
  std::string label(long long count) const;
  std::string caption(long long count) const;
  std::string note(long long count) const;
};

}  // namespace vantrel

// The case's position, then for a case with a format the format's raw value.
template <>
struct std::hash<vantrel::DropChoice> {
  std::size_t operator()(const vantrel::DropChoice& choice) const noexcept;
};
