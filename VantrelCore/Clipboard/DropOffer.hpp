#pragma once
// Which chips a drop on the notch gets: format chips and action chips chosen
// from the kinds of the dropped files and from what this Mac can do.
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "VantrelCore/Clipboard/DropChoice.hpp"

namespace vantrel {

// The kind of one dropped file, as the host classifies it.
struct DropSource {
  struct Picture {  // no format when it is none of the eight known ones
    std::optional<PictureFormat> format;
    bool operator==(const Picture&) const = default;
  };
  struct Video {
    bool isMP4 = false;
    bool operator==(const Video&) const = default;
  };
  struct Audio {
    std::optional<AudioFormat> format;
    bool operator==(const Audio&) const = default;
  };
  struct Document {
    std::optional<DocumentFormat> format;
    bool operator==(const Document&) const = default;
  };
  struct PDF {
    bool operator==(const PDF&) const = default;
  };
  struct Folder {
    bool operator==(const Folder&) const = default;
  };
  struct Other {
    bool operator==(const Other&) const = default;
  };
  using Value = std::variant<Picture, Video, Audio, Document, PDF, Folder, Other>;
  Value value;

  template <typename Case>
    requires std::is_constructible_v<Value, Case>
  DropSource(Case c) : value(std::move(c)) {}
  bool operator==(const DropSource&) const = default;
};

// What this Mac can do with a drop.
struct DropAbilities {
  std::set<std::string> writablePictures;  // type identifiers of the picture formats it can write
  bool cutsOut = false;                    // removes a picture's background
  bool writesOut = false;                  // turns speech into text
  bool takesNotes = false;                 // makes meeting notes from a recording
  bool operator==(const DropAbilities&) const = default;

  // Every picture format writable, every flag on.
  static DropAbilities everything();
};

struct DropOffer {
  std::vector<DropChoice> formats;  // in showing order
  std::vector<DropChoice> actions;  // in showing order
  long long count = 0;              // the number of dropped files
  bool operator==(const DropOffer&) const = default;

  static DropOffer none() { return {}; }
  bool isEmpty() const { return formats.empty() && actions.empty(); }
  // The formats, then the actions.
  std::vector<DropChoice> all() const;

  // The first rule that fits the drop: none for no files; then all pictures,
  // all PDFs, all videos, all sound files, all documents, each with its own
  // chips; else a single file that is no folder gets none, and anything else
  // (kinds mixed, folders) the zip chip, one PDF when every file is a
  // picture, document or PDF, and name-in-order for several files without a
  // folder. A format that all files share, known and equal, is never offered
  // as its own conversion.
  static DropOffer make(const std::vector<DropSource>& sources, const DropAbilities& abilities);
};

}  // namespace vantrel
