#pragma once
// The one way a store keeps a document in a JSON file of its own. Loading
// tells a missing file, one that cannot be read and one that does not decode
// apart. Whatever stands at the path is the person's, and no load or save
// destroys it unseen: a file that cannot be taken follows the store rule of
// StoreFile (one rule for every store and process):
// - A file that does not decode is moved aside to NAME.corrupt before
//   anything else happens, so the store's next save cannot destroy the only
//   copy, and is then logged.
// - A file this process may not read (its mode, another owner) is moved
//   aside to NAME.unreadable in the same way, and logged. A read that fails
//   for a passing reason (out of descriptors, memory, an I/O error) moves
//   nothing: the file stays, logged, and no save of this process replaces it,
//   nor a file another program puts in its place, until a load takes what
//   stands there (the save fails with std::system_error).
// - A set-aside never replaces an earlier copy: when NAME.corrupt (or
//   NAME.unreadable) is taken, the file goes to the first free
//   NAME.corrupt-2 (NAME.unreadable-2), ... NAME.corrupt-99, and the log line
//   names it; when none is free or it cannot be moved at all, it stays, the
//   failure is logged, and every save to the path fails until it can be moved;
//   while every NAME.corrupt name is taken, so does a save, in any process,
//   over a file no load of that process took (StoreFile).
// Every store names a cap, the most its file can hold (its header says it),
// and every file holds at most `valueCap` values: a file over either is never
// taken but moved aside like a corrupt one, and a save that would write one
// fails and writes nothing, so whatever a store saves, it loads back. What a
// load took, a save of the same content writes: a document whose styled
// bytes (indented) would pass the cap is written compact instead. Only a
// regular file (links followed) is read, without blocking, so a pipe, a
// device or a huge file put in a store's place never makes a load wait or
// fill memory. Such an item that is not a file is unreadable: logged and left
// where it is, and no save replaces it (a symbolic link is replaced by the
// save, never what it leads to).
// Saving is atomic and private: the file 0600 from its creation, missing
// folders 0700.
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Log.hpp"

namespace vantrel {

namespace JsonFileStore {

enum class Found { missing, unreadable, corrupt, loaded };

// The most values a store's file holds (each number, text, true, false,
// null, list and object counts one): ten times what the fullest store keeps
// (a clipboard history of 1,000 items, the sessions, 500 gates: a few tens
// of thousands at most). A file of tiny values costs its parse up to about 80
// bytes a value; at this cap its tree takes about 20 MiB whatever the file's
// bytes, so that a load takes about three times the store's byte cap plus
// 20 MiB at most (bench/StoreLoadBench.cpp), far from the 20 MiB per MB of
// file that tiny values cost without it.
inline constexpr std::size_t valueCap = 250'000;

// What a load found, and the decoded document when it was `loaded`.
template <class T>
struct Loaded {
  Found found = Found::missing;
  std::optional<T> value;
  std::string problem;  // why there is no value: the read's or the decoder's error
  int error = 0;        // the errno of a read that failed, else 0
};

// How a file that does not decode is logged: at the error level in
// `category`, `format` taking the file's path and the decoder's error, in
// this order (both private).
struct CorruptLog {
  LogCategory category;
  std::string_view format;
};

// How a document is written.
struct Style {
  JsonWriteOptions json;           // pretty or compact, slashes escaped or not
  bool finalLineFeed = false;      // "\n" after the document
};

// The file's text; `found` is `missing` (nothing at the path), `corrupt`
// (more than `cap` bytes; the file is left where it is) or `unreadable` (not
// a regular file, or any other failure to read it; `error` holds its errno)
// when there is none. Touches nothing: the caller applies the store rule.
Loaded<std::string> readText(const std::filesystem::path& file, std::size_t cap);

// Logs a file that could not be read: in the category of `log` when given,
// else the app's, with the path (private) and the reason. A regular file (or
// a link to one) that this process may not read is first moved aside as
// NAME.unreadable; one that failed for a passing reason, and anything else
// (a pipe, a device, a folder), stays (StoreFile::couldNotRead, the file
// tried once more to tell). Never throws.
void logUnreadable(const std::filesystem::path& file, std::string_view reason, const std::optional<CorruptLog>& log);

// Moves the file aside as NAME.corrupt (the first free name), then writes
// `log` (when given) with the file's path and `error`; a line in the app's
// category (the category of `log` when given) names where the file went when
// `log` is not given or the name is not NAME.corrupt, and tells when it could
// not be moved (StoreFile::corrupt). Never throws.
void setAside(const std::filesystem::path& file, std::string_view error, const std::optional<CorruptLog>& log);

// The store rule for a read that failed (`text.found` is `unreadable`),
// with the errno the read met; and for a file a load took whole. Never throw.
void couldNotRead(const std::filesystem::path& file, const Loaded<std::string>& text,
                  const std::optional<CorruptLog>& log);
void taken(const std::filesystem::path& file);

// Reads and decodes the file with `decode` (a JsonValue to T that throws on
// a document it does not accept). Missing: nothing, silently. Unreadable:
// nothing, set aside and logged as above; out of memory while parsing or
// decoding counts as a passing read error (ENOMEM: the file stays, held).
// Over `cap` bytes, over `valueCap` values, not JSON or not accepted by
// `decode`: set aside (above) and nothing. Never throws. Memory: the file's text until it is parsed, then the
// document and what `decode` makes. A file whose saves are not held to
// `valueCap` (one that grows with what the person records) names its own
// `mostValues`, so that a load never refuses what a save wrote.
template <class Decode>
auto load(const std::filesystem::path& file, std::size_t cap, Decode&& decode,
          const std::optional<CorruptLog>& log = std::nullopt, std::size_t mostValues = valueCap)
    -> Loaded<std::decay_t<std::invoke_result_t<Decode, const JsonValue&>>> {
  using T = std::decay_t<std::invoke_result_t<Decode, const JsonValue&>>;
  Loaded<std::string> text = readText(file, cap);
  if (text.found == Found::corrupt) setAside(file, text.problem, log);
  if (text.found == Found::unreadable) couldNotRead(file, text, log);
  if (!text.value) return Loaded<T>{text.found, std::nullopt, std::move(text.problem), text.error};
  try {
    JsonValue document = Json::parse(*text.value, mostValues);
    text.value.reset();  // the text is not needed beside the document
    Loaded<T> loaded{Found::loaded, std::forward<Decode>(decode)(document), {}};
    taken(file);
    return loaded;
  } catch (const std::bad_alloc&) {
    // Out of memory passes like EMFILE: the person's file stays, held.
    text.value.reset();
    Loaded<std::string> failed{Found::unreadable, std::nullopt, "out of memory while decoding", ENOMEM};
    couldNotRead(file, failed, log);
    return Loaded<T>{Found::unreadable, std::nullopt, std::move(failed.problem), ENOMEM};
  } catch (const std::exception& error) {
    setAside(file, error.what(), log);
    return Loaded<T>{Found::corrupt, std::nullopt, error.what()};
  }
}

// The bytes `save` writes for `document`. Throws DecodingError for a value
// JSON cannot hold (a non-finite number).
std::string encode(const JsonValue& document, const Style& style);
std::string encode(const OrderedJsonValue& document, const Style& style);

// The bytes `save` writes, only when a load of `file` with `cap` (and
// `mostValues`) would take them back: `style`'s bytes, else, when those pass
// `cap`, the document compact (same escapes), else compact without escaped
// slashes, so that a file a load took is written back whatever its layout
// was. More than `cap` bytes even so, or more than `mostValues` values, throw
// std::system_error (EFBIG) naming the file and both sizes. Touches nothing
// on disk.
std::string encodeWithin(const std::filesystem::path& file, const JsonValue& document, std::size_t cap,
                         const Style& style = {}, std::size_t mostValues = valueCap);
std::string encodeWithin(const std::filesystem::path& file, const OrderedJsonValue& document, std::size_t cap,
                         const Style& style = {}, std::size_t mostValues = valueCap);

// Writes `document` to the file whole and atomically: mode 0600 whatever the
// umask, missing folders 0700. The document is encoded (encodeWithin: a
// document past `cap` or `valueCap` fails with EFBIG and writes nothing)
// before anything is touched. Throws the encoder's or the file system's
// error; the old file then stays. A symbolic link at the path is replaced,
// never the file it leads to; anything else that is not a regular file (a
// pipe, a device, a folder) stays and the save fails with EINVAL. The store
// rule's check comes first (AtomicFile::Options::storeCheck, its lines in
// `category`, the store's own): a file at the path that this process may not
// read, or that a load could not set aside, is set aside first, or the save
// fails; so does a save over a file a load of this process could not read.
void save(const std::filesystem::path& file, const JsonValue& document, std::size_t cap, const Style& style = {},
          LogCategory category = LogCategory::app);
void save(const std::filesystem::path& file, const OrderedJsonValue& document, std::size_t cap,
          const Style& style = {}, LogCategory category = LogCategory::app);

}  // namespace JsonFileStore

}  // namespace vantrel
