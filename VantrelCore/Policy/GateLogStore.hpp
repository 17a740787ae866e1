#pragma once
// Keeps the gate log in "gates.json" so that decided gates and the
// suggestions drawn from them survive restarts. Compact JSON with sorted keys
// and dates in milliseconds since 1970.
#include <cstddef>
#include <filesystem>

#include "VantrelCore/Policy/GateLog.hpp"

namespace vantrel {

struct GateLogStore {
  std::filesystem::path fileURL;

  explicit GateLogStore(std::filesystem::path file) : fileURL(std::move(file)) {}

  // The most "gates.json" holds: a full log (GateLog::defaultCapacity
  // records, each under 15 KiB however long the request: GateRecord::
  // keptTextBytes) with room to spare, and JsonFileStore::valueCap values. A
  // larger file is set aside like a corrupt one. A load of a file at the cap
  // holds about 90 MiB at its peak.
  static constexpr std::size_t fileCap = 16 * 1024 * 1024;

  // "gates.json" in the state folder (VANTREL_STATE_HOME, else Vantrel in
  // Application Support). Creates nothing.
  static std::filesystem::path defaultFileURL();

  // The stored log, every record bounded (a record of an older file too long
  // to keep whole is cut and marked). Missing: empty, silently. Not a regular file: empty,
  // logged (policy category), left where it is. A file that cannot be read:
  // moved aside to "gates.json.unreadable", logged, read as empty. Corrupt or
  // over `fileCap`: moved aside to "gates.json.corrupt" so the next save does
  // not destroy the only copy, logged, and read as empty. A name taken goes
  // to the next free one (JsonFileStore). Never throws.
  GateLog load() const;

  // Writes the whole log atomically, mode 0600, creating missing folders with
  // mode 0700. Throws the encoding or file-system error, and EFBIG for a log
  // past `fileCap` (nothing is written then: the next load would set it
  // aside).
  void save(const GateLog& log) const;

  // Removes the file; every failure (a missing file too) is ignored.
  void remove() const;
};

}  // namespace vantrel
