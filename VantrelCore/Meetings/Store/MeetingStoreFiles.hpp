#pragma once
// The file rules the meeting store's operations share: how a file is written,
// how a page is read, what counts as an item and which names a folder holds.
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::MeetingStoreFiles {

// Atomically, mode 0600, into a folder that must already exist: a folder the
// user deleted is not brought back by a late write.
void write(std::string_view bytes, const std::filesystem::path& to);

// The whole regular file; nothing when it is missing, not a regular file or
// cannot be read.
std::optional<std::string> read(const std::filesystem::path& file);

// A page's text; nothing when missing, unreadable or not UTF-8.
std::optional<std::string> readPage(const std::filesystem::path& file);

// Passes ".Notes as written.md" and then "Notes.md" of the meeting folder `in`,
// each that reads as a page, through `edit`; writes back only a page it changed.
void editNotesPages(const std::filesystem::path& in, const std::function<std::string(const std::string&)>& edit);

// Something (a file, folder or link, even a dangling one) stands at the path.
bool itemExists(const std::filesystem::path& path);

// The names of a folder's entries, hidden ones included; none when it cannot
// be listed.
std::set<std::string> names(const std::filesystem::path& folder);
// The same, but nothing when the folder is there and cannot be listed whole
// (out of descriptors, a folder this process may not read); one that is not
// there holds none.
std::optional<std::set<std::string>> listedNames(const std::filesystem::path& folder);

// The folder's visible entries in the listing's order; none when it cannot be listed.
std::vector<std::filesystem::path> visibleEntries(const std::filesystem::path& folder);

}  // namespace vantrel::MeetingStoreFiles
