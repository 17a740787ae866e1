#pragma once
// The one rule for a store file that could not be taken, whatever the
// store's format (JsonFileStore follows it, and so does every store that
// reads or writes its file itself). The file is the person's; its bytes are
// never replaced unseen, in this process or any other:
// - A regular file that this process may not read (EACCES, EPERM: its mode,
//   another owner) is set aside as NAME.unreadable and logged.
// - A file that is not the store's own document (it does not decode, or it
//   is past the store's cap) is set aside as NAME.corrupt and logged.
// - Any other failure to read it (EMFILE, ENFILE, ENOMEM, EIO, ...) passes:
//   the file stays where it is, logged, and no save of this process
//   replaces it until a load takes it whole.
// - A set-aside never replaces an earlier copy: it takes the next free name
//   (Files::setAside). When none is left, or the move fails, the file stays,
//   logged, and no save of this process replaces it until it can be moved.
// - While a store's state came from a load that could not take its file (the
//   three cases above), no save of this process replaces whatever stands at
//   that path either: another program's save by rename, or a file deleted
//   and written anew, is no file this run read.
// - A save that asks for the check (AtomicFile::Options::storeCheck) first
//   sets aside a file this process may not read, loaded before or not, in
//   every process, and logs it; it fails and changes nothing when that cannot
//   be done or while this process holds the file or its path (above). While
//   every NAME.corrupt name is taken, a corrupt file stays where it is and
//   only a load tells it from a good one: such a save, in every process,
//   fails and logs unless a load of this process took the file there or a
//   save of it wrote it.
// Every line goes to the category the store names, one per store. A file is
// known by its device, inode and birth time (a link or another spelling of
// the path is the same file, and so is one whose mode, owner or links
// someone changed since: this run still never read it); a file put in its
// place is a new file, held only by its path. A hold ends when a load takes
// the file at the path whole or the held file is set aside. While a path is
// held, a save may write there when nothing stands there, and may replace the
// file a save of this run wrote there since, nothing else (nothing standing
// there may be another program between deleting its file and writing anew).
// Thread-safe.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Log.hpp"

namespace vantrel::StoreFile {

// The errors that say this process may not read a file, whatever it tries.
bool isPermissionError(int error);

// A store's load could not read `file`: `error` is the errno of the failure
// (0 when unknown: the file is then tried once more to tell), `reason` the
// text to log. A regular file (links followed) this process may not read is
// set aside as unreadable and the answer is where it went; anything else
// stays and is held. Logged in `category` in every case. Never throws.
std::optional<std::filesystem::path> couldNotRead(const std::filesystem::path& file, int error,
                                                  std::string_view reason, LogCategory category);

// A store's load found `file` not its own document (`reason` says why): set
// aside as corrupt, or held when it cannot be moved. Logs in `category`:
// `format` (taking the path and the reason) when given, else a plain line,
// and a second line naming where the file went when that is not NAME.corrupt
// or it could not be moved. The answer is where it went. Never throws.
std::optional<std::filesystem::path> corrupt(const std::filesystem::path& file, std::string_view reason,
                                             LogCategory category, std::optional<std::string_view> format = {});

// A load took `file` whole: this process holds it, and its path, no more,
// and the file is one this process read.
void taken(const std::filesystem::path& file);

// A save that asks for the check wrote `file` (as given, links followed): the
// file is this process's own, as one a load took, and while its path is held
// the one file there that a next save may replace; the path stays held.
void written(const std::filesystem::path& file);

// Why this process holds the file now at `file` ("unreadable", "corrupt" or
// "not read": also any file, but the one a save of this process wrote there
// since, at a path whose load could not take its file), or nothing.
std::optional<std::string> held(const std::filesystem::path& file);

// Holds the file at `file` for `why` by the file alone (couldNotRead and
// corrupt hold its path too), or lets it go, the path's hold left as it is.
void hold(const std::filesystem::path& file, std::string_view why);
void release(const std::filesystem::path& file);

// Before a save replaces `target` (itself, not followed; `link` the path as
// given when links followed from it led there): a regular file that this
// process holds as unreadable or corrupt, or may not read, is set aside first
// (logged in `category`). Throws std::system_error, changing nothing, when it
// cannot be, while this process holds a file it could not read for a passing
// reason or the path of one, at `target` or at `link` (whatever stands there
// now but the file a save of this process wrote there since), while it holds
// the file a link at `target` leads to (the save would put its own file in
// the link's place), and, logged, while every NAME.corrupt name is taken and
// no load of this process took the file there nor a save of it wrote it.
void checkBeforeReplacing(const std::filesystem::path& target, LogCategory category,
                          const std::optional<std::filesystem::path>& link = std::nullopt);

}  // namespace vantrel::StoreFile
