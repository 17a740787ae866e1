#pragma once
// Keeps the clipboard history between runs: the history in "clipboard.json"
// (compact, keys sorted, "/" written "\/", dates in milliseconds since 1970)
// and each picture item's picture as a file of its own in "clipboard-images"
// beside it. Files are written whole and atomically with mode 0600 from
// their creation; folders this store makes are 0700.
//
// No lock inside: every call works synchronously on the caller's thread, and
// calls on the same history file or picture folder must not overlap.
//
// A picture's file name is the store's own: a UUID, "." and an extension
// ("UUID.ext", one path component). A picture item whose `file` is not of that
// form is dropped at load, so no name read from the history file can lead
// outside the picture folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "VantrelCore/Clipboard/ClipboardHistory.hpp"

namespace vantrel {

struct ClipboardStore {
  std::filesystem::path fileURL;    // the history file
  std::filesystem::path imagesURL;  // "clipboard-images" in the folder of `fileURL`

  explicit ClipboardStore(std::filesystem::path file);

  bool operator==(const ClipboardStore&) const = default;

  // "clipboard.json" in the state folder: directly in VANTREL_STATE_HOME when
  // it is set, else in "Vantrel" under Application Support. Creates nothing.
  static std::filesystem::path defaultFileURL();

  // Where the history is kept, for showing the person: the folder of
  // `fileURL` with the home folder as "~", and the two last components.
  std::string displayDirectory() const;
  std::string displayFileName() const;
  std::string displayImagesName() const;

  // The most "clipboard.json" holds: a history keeps up to 13 MB of text,
  // which escaping may widen. A larger file is set aside like a corrupt one.
  // A load of a file at the cap holds about 180 MiB at its peak (the text,
  // the parse's buffer for its longest text, the tree).
  static constexpr std::size_t fileCap = 40 * 1024 * 1024;

  // The stored history, never failing. Missing: empty. Not a regular file:
  // empty, logged, left where it is; a file that cannot be read: set aside
  // as "clipboard.json.unreadable", logged, read as empty. Not a history (not
  // JSON, no "items" array): set aside as "clipboard.json.corrupt", logged
  // in the widgets category, read as empty (Files::setAside names them; a
  // taken name makes it "-2" to "-99"). After any of these but a missing
  // file, for the rest of the run `pruneOrphanedImages` of this file removes
  // nothing, so the pictures of the history are never deleted because it read
  // empty; in later runs the history set aside keeps its pictures itself.
  // Items that do not decode are left out alone, and kept: the file as it
  // was is copied byte for byte (0600) to the first free of those corrupt
  // names (Files::copyAside), logged, and the items that decode are written
  // back (as `save` writes), so that the next load reads them and copies
  // nothing again. When no copy can be made (every name taken, a failing
  // write) that is logged, the file stays as it is, no `save` of this run
  // replaces it before the copy is made, and the prune removes nothing for
  // the rest of the run. Picture items whose `file` is not a store name or
  // whose file is gone are left out; that is written back only by the next
  // save.
  ClipboardHistory load() const;

  // Writes the whole history atomically with mode 0600 (whatever the old
  // file's mode), after making the missing folders of `fileURL` and then
  // `imagesURL` with mode 0700. Throws the encoding's or the file system's
  // error, and EFBIG for a history past `fileCap` (before anything is made);
  // the old file then stays. After a load of this run could make no copy of
  // the file's items that do not decode, the copy is made first, or the save
  // throws its error and the file stays.
  void save(const ClipboardHistory& history) const;

  // `imagesURL` joined with the name.
  std::filesystem::path imageURL(std::string_view name) const;
  // Writes a new picture file (mode 0600) named a fresh upper-case UUID, "."
  // and `extension`, making the folders as `save` does; returns the name.
  // Throws the file system's error, or std::invalid_argument for an
  // extension that would not make a store name (empty, or holding "/", NUL
  // or a control character).
  std::string writeImage(std::string_view bytes, std::string_view extension) const;
  // Every entry of the picture folder (hidden ones too) by name, with its
  // size in bytes (0 for anything but a regular file); empty when the folder
  // cannot be listed.
  std::map<std::string, std::int64_t> imageSizes() const;
  // Removes that picture file; failures and names that are not one plain
  // path component are ignored.
  void deleteImage(std::string_view name) const;
  // Removes every entry of the picture folder (hidden ones too) whose name is
  // not in `keeping` and that no history set aside beside the store names,
  // and returns how many it removed, failed removals included; 0 when the
  // folder cannot be listed. The histories set aside are every
  // "clipboard.json.corrupt" and "clipboard.json.unreadable", bare or with
  // "-N", in the folder of `fileURL` (a folder or a link that leads to no
  // file under such a name is none): whoever puts one back by hand finds its
  // pictures, in any later run. They are read as bytes, not as JSON, so that
  // one cut short or holding a bad byte still keeps every picture whose
  // UUID stands in it whole. When one of them cannot be read at all (its
  // mode, another owner, a passing error) or the folder of `fileURL` cannot
  // be listed, nothing is removed and the log says why: it may name any
  // picture. Removes nothing either in a run whose load found the history
  // file damaged (see `load`). Reads the histories set aside only when an
  // entry is outside `keeping`: a window of 1 MiB at a time, each in full.
  std::int64_t pruneOrphanedImages(const std::set<std::string>& keeping) const;
  // Removes the picture folder with everything in it; failures are ignored.
  void deleteAllImages() const;

  // Whether `name` is a picture name this store gives: a UUID in either case,
  // then "." and an extension, as one plain path component.
  static bool isStoreImageName(std::string_view name);
};

}  // namespace vantrel
