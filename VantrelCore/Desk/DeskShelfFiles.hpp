#pragma once
// The shelf snapshot ("desk-shelf.json"): the newest files on the shelf, how
// many there are and how many bytes they take, with thumbnail names, links,
// the name guard and the widget's texts. The builder is pure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct DeskShelfFiles {
  // One item on the shelf, a file or a folder; its name is its identity.
  struct File {
    std::string name;                 // the last path component
    std::int64_t size = 0;            // bytes, as the host app reports them
    Date modified = 0;
    bool isFolder = false;
    std::optional<std::string> thumb;  // its picture in "shelf-thumbs"
    bool thumbIsIcon = false;          // an icon shown whole, not a preview to crop

    bool operator==(const File&) const = default;

    const std::string& id() const { return name; }
    // "vantrel://shelf?file=" and the name, percent-encoded.
    std::optional<std::string> openURL() const;
    // A folder's name; a file's name without its extension (the whole name
    // when nothing would be left).
    std::string title() const;
    // "Folder", the extension in upper case, or "File".
    std::string kind() const;
    // The 64-bit FNV-1a of "name|modified|size" in lower-case hexadecimal
    // and ".png": a changed file gets a new picture name.
    std::string thumbKey() const;

    JsonValue toJson() const;
    static File fromJson(const JsonValue& json);
  };

  static constexpr std::string_view snapshotName = "desk-shelf.json";
  static constexpr std::string_view thumbsFolder = "shelf-thumbs";
  static constexpr std::string_view widgetKind = "com.vantrel.shelf";
  static constexpr std::string_view host = "shelf";
  static constexpr std::int64_t limit = 8;
  static constexpr std::string_view openURL = "vantrel://shelf";

  std::vector<File> files;    // newest first
  std::int64_t count = 0;     // every file on the shelf
  std::int64_t totalSize = 0; // their bytes
  bool isOn = true;
  std::optional<DeskSurface> surface;

  DeskShelfFiles() = default;
  // An absent count is the number of `files`, an absent total their sizes'
  // sum (held at the 64-bit limits).
  DeskShelfFiles(std::vector<File> files, std::optional<std::int64_t> count, std::optional<std::int64_t> totalSize,
                 bool isOn, std::optional<DeskSurface> surface);

  bool operator==(const DeskShelfFiles&) const = default;

  // On, nothing on the shelf, no surface.
  static DeskShelfFiles empty();

  // The newest `limit` items (equal times in the given order) with the count
  // and the total of all of them; with the shelf off no files, count and
  // total 0. Throws std::invalid_argument for a negative limit.
  static DeskShelfFiles make(const std::vector<File>& files, bool isOn, std::optional<DeskSurface> surface,
                             long long limit);

  // The plain shelf link: scheme "vantrel", host "shelf" and no plain file name.
  static bool isOpenURL(std::string_view url);
  // The first "file" item of a shelf link when it is one path component (not
  // "." or "..") without a control character: every name the shelf holds.
  static std::optional<std::string> fileName(std::string_view url);
  // A name fit to join to a folder: DeskShelf::isPlainComponent, and no ":".
  static bool isPlainName(std::string_view name);

  // Of `among`, in order and with repeats, the ".png" names no file uses.
  std::vector<std::string> staleThumbs(const std::vector<std::string>& among) const;

  JsonValue toJson() const;
  static DeskShelfFiles fromJson(const JsonValue& json);
};

// The shelf widget's texts, looked up in the current language with the
// English text as the key.
namespace DeskShelfWords {
const std::string& name();        // "Shelf"
const std::string& blurb();       // "The newest files on your Shelf. Click one to open it."
const std::string& title();       // "Shelf"
const std::string& emptyTitle();  // "Nothing on the Shelf"
const std::string& emptyLine();   // "Drag a file to the top of the screen to keep it here."
const std::string& offTitle();    // "The Shelf is off"
const std::string& offLine();     // "Switch it on in Vantrel's Settings."
const std::string& folder();      // "Folder"
const std::string& file();        // "File"
const std::string& moreWord();    // "more"
std::string files(long long n);   // "1 file" / "%lld files"
}  // namespace DeskShelfWords

}  // namespace vantrel
