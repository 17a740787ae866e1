/*
 * Loads, saves and deletes the gate log's JSON file by handing its path, size cap and coding to
 * the shared file helpers.
 */
#include "VantrelCore/Policy/GateLogStore.hpp"

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"

namespace vantrel {

std::filesystem::path GateLogStore::defaultFileURL() { return Folders::stateFolder() / "gates.json"; }

GateLog GateLogStore::load() const {
  // A load that yields no value becomes an empty log, so callers need no separate first-run case.
  return JsonFileStore::load(fileURL, fileCap, GateLog::fromJson,
                             JsonFileStore::CorruptLog{LogCategory::policy,
                                                       "ignoring corrupt gate log at %{private}s: %{private}s"})
      .value.value_or(GateLog());
}

void GateLogStore::save(const GateLog& log) const { JsonFileStore::save(fileURL, log.toJson(), fileCap, {}, LogCategory::policy); }

void GateLogStore::remove() const { Files::remove(fileURL); }

}  // namespace vantrel
