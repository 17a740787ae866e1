/*
 * Builds the shelf snapshot from a list of files, turns it to and from JSON, and derives each
 * row's link, title, kind and picture name. `make` sorts and cuts the list but takes the count and
 * total from the whole input, so a widget can tell how many files it does not show. Link handling
 * splits in two: `fileName` extracts a usable name, and `isOpenURL` accepts the shelf links for
 * which it finds none. The functions here keep no state of their own.
 */
#include "VantrelCore/Desk/DeskShelfFiles.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "VantrelCore/Desk/DeskLinks.hpp"
#include "VantrelCore/Desk/DeskSupport.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/SmallCodes.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// One table serves both `toJson` and `fromJson`, so a renamed key changes writing and reading
// together, and files stored under the old key no longer decode.
constexpr auto kShelfFileFields = Json::fields(
    Json::required("isFolder", &DeskShelfFiles::File::isFolder),
    Json::required("modified", &DeskShelfFiles::File::modified, Json::iso8601),
    Json::required("name", &DeskShelfFiles::File::name), Json::required("size", &DeskShelfFiles::File::size),
    Json::optional("thumb", &DeskShelfFiles::File::thumb),
    Json::required("thumbIsIcon", &DeskShelfFiles::File::thumbIsIcon));

// The count and total are stored rather than worked out on reading, because `files` may hold only
// the newest few.
constexpr auto kShelfFields = Json::fields(
    Json::required("count", &DeskShelfFiles::count), Json::required("files", &DeskShelfFiles::files),
    Json::required("isOn", &DeskShelfFiles::isOn),
    Json::optional("surface", &DeskShelfFiles::surface, DeskSurfaces::coder),
    Json::required("totalSize", &DeskShelfFiles::totalSize));

std::int64_t sizeOf(const std::vector<DeskShelfFiles::File>& files) {
  std::int64_t total = 0;
  // The sum saturates at each step, so huge sizes stop at the 64-bit maximum instead of wrapping
  // to a negative total.
  for (const auto& file : files) total = DeskSupport::saturatingAdd(total, file.size);
  return total;
}

// Seconds since 1970 as the shortest digits that read back as the same
// double, positional, always with a fraction ("1700000000.0").
std::string secondsText(double seconds) {
  // Fixed notation can be long: the largest double has 309 digits before the point, and the
  // tiniest need over 320 characters, so 512 leaves room.
  std::array<char, 512> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds,
                                          std::chars_format::fixed);
  std::string text = error == std::errc() ? std::string(buffer.data(), end) : std::string("nan");
  // A whole number comes out of `to_chars` without a point, so 1700000000 gains ".0" here.
  // Infinity and NaN also have no point, and the finite test keeps the suffix off them.
  if (std::isfinite(seconds) && text.find('.') == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::optional<std::string> DeskShelfFiles::File::openURL() const { return DeskLinks::make(host, "file", name); }

std::string DeskShelfFiles::File::title() const {
  // A dot in a folder's name is not an extension: the folder "v1.2" keeps its full title.
  if (isFolder) return name;
  std::string bare = PathRules::deletingExtension(name);
  return bare.empty() ? name : bare;
}

std::string DeskShelfFiles::File::kind() const {
  if (isFolder) return DeskShelfWords::folder();
  const std::string extension = PathRules::extension(name);
  if (extension.empty()) return DeskShelfWords::file();
  return Text::uppercased(extension);
}

std::string DeskShelfFiles::File::thumbKey() const {
  // The hashed text for a 12-byte "a.txt" is "a.txt|1700000000.0|12". Any change to this layout or
  // to `secondsText` gives every file a new picture name.
  const std::uint64_t hash = Fnv1a::hash64(name + "|" + secondsText(modified) + "|" + std::to_string(size));
  std::array<char, 16> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), hash, 16);
  (void)error;  // 16 hexadecimal digits always fit
  // Leading zeros are not written, so the name can have fewer than 16 digits: a hash of 0xab gives
  // "ab.png".
  return std::string(digits.data(), end) + ".png";
}

JsonValue DeskShelfFiles::File::toJson() const { return Json::encode(*this, kShelfFileFields); }
DeskShelfFiles::File DeskShelfFiles::File::fromJson(const JsonValue& json) {
  return Json::decode(json, kShelfFileFields);
}
JsonValue DeskShelfFiles::toJson() const { return Json::encode(*this, kShelfFields); }
DeskShelfFiles DeskShelfFiles::fromJson(const JsonValue& json) { return Json::decode(json, kShelfFields); }

DeskShelfFiles::DeskShelfFiles(std::vector<File> files, std::optional<std::int64_t> count,
                               std::optional<std::int64_t> totalSize, bool isOn, std::optional<DeskSurface> surface)
    : count(count.value_or(static_cast<std::int64_t>(files.size()))),
      totalSize(totalSize.value_or(sizeOf(files))),
      isOn(isOn),
      surface(surface) {
  // The move waits for the body because the member `files` is declared before `count` and
  // `totalSize`. Moved in the initialiser list, it would run first and leave both defaults an
  // emptied list.
  this->files = std::move(files);
}

DeskShelfFiles DeskShelfFiles::empty() { return DeskShelfFiles{}; }

DeskShelfFiles DeskShelfFiles::make(const std::vector<File>& files, bool isOn, std::optional<DeskSurface> surface,
                                    long long limit) {
  // Checked before the off case, so a negative limit throws even when the shelf is off.
  const std::size_t most = DeskSupport::count(limit);
  if (!isOn) return DeskShelfFiles({}, 0, 0, false, surface);
  std::vector<File> newest = files;
  // Times 5, NaN, 9 come out as 9, 5, NaN. Comparing raw NaN values would break the strict weak
  // order the sort requires.
  std::stable_sort(newest.begin(), newest.end(), [](const File& a, const File& b) {
    return DeskSupport::sortable(a.modified) > DeskSupport::sortable(b.modified);
  });
  if (newest.size() > most) newest.resize(most);
  // Uses `files`, not the shortened `newest`: ten files with a limit of 8 give eight rows and a
  // count of 10.
  return DeskShelfFiles(std::move(newest), static_cast<std::int64_t>(files.size()), sizeOf(files), true, surface);
}

bool DeskShelfFiles::isPlainName(std::string_view name) {
  return DeskShelf::isPlainComponent(name) && name.find(':') == std::string_view::npos;
}

std::optional<std::string> DeskShelfFiles::fileName(std::string_view url) {
  // Not `isPlainName`: the shelf holds names with ":" or a leading full stop
  // ("Q3: plan.txt", ".env"), and a row must open each of them. The host
  // joins the name to the shelf's folder, so it stays one component with no
  // control character.
  std::optional<std::string> name = DeskLinks::value(url, host, "file");
  if (!name || !Files::isPlainComponent(*name)) return std::nullopt;
  for (const char32_t scalar : Text::toScalars(*name)) {
    if (Text::isControl(scalar)) return std::nullopt;
  }
  return name;
}

bool DeskShelfFiles::isOpenURL(std::string_view url) {
  // A shelf link whose file name is refused also counts as the plain link, so it opens the shelf
  // and not a file.
  return DeskLinks::route(url, host).has_value() && !fileName(url);
}

std::vector<std::string> DeskShelfFiles::staleThumbs(const std::vector<std::string>& among) const {
  // Pictures are matched by the stored `thumb`, not by a recomputed `thumbKey`, so a file without
  // a `thumb` protects no picture.
  std::set<std::string> used;
  for (const File& file : files) {
    if (file.thumb) used.insert(*file.thumb);
  }
  return DeskSupport::staleThumbs(among, used);
}

namespace DeskShelfWords {

const std::string& name() { return Localized::kept("Shelf"); }
const std::string& blurb() { return Localized::kept("The newest files on your Shelf. Click one to open it."); }
const std::string& title() { return Localized::kept("Shelf"); }
const std::string& emptyTitle() { return Localized::kept("Nothing on the Shelf"); }
const std::string& emptyLine() { return Localized::kept("Drag a file to the top of the screen to keep it here."); }
const std::string& offTitle() { return Localized::kept("The Shelf is off"); }
const std::string& offLine() { return Localized::kept("Switch it on in Vantrel's Settings."); }
const std::string& folder() { return Localized::kept("Folder"); }
const std::string& file() { return Localized::kept("File"); }
const std::string& moreWord() { return Localized::kept("more"); }
// Only 1 takes the singular; 0 gives "0 files".
std::string files(long long n) { return n == 1 ? Localized::text("1 file") : Localized::format("%lld files", {n}); }

}  // namespace DeskShelfWords

}  // namespace vantrel
