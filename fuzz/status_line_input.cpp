// Any bytes as the agent's status-line input: reading the rate-limit windows
// never fails, a snapshot read from it codes to JSON and back unchanged, and
// the status-line step (no chained command) prints nothing, never fails, and
// leaves in "usage.json" and "session-names.json" what the input said.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzFolder.hpp"
#include "VantrelCore/Integrations/StatusLineBridge.hpp"
#include "VantrelCore/Integrations/UsageSnapshot.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// The session id and name the input reports, when it reports both.
std::optional<std::pair<std::string, std::string>> reportedName(const std::optional<JsonValue>& document) {
  if (!document || !document->is_object()) return std::nullopt;
  const auto id = document->find("session_id");
  const auto name = document->find("session_name");
  if (id == document->end() || !id->is_string() || name == document->end() || !name->is_string()) return std::nullopt;
  if (name->get_ref<const std::string&>().empty()) return std::nullopt;
  return std::pair{id->get<std::string>(), name->get<std::string>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Log::setSink([](const LogEntry&) {});  // a failed write is logged; not to the system log here
  const fuzz::TemporaryFolder folder("vantrel-fuzz-status-line");
  const fs::path usage = folder / "usage.json";
  const fs::path names = folder / "session-names.json";

  const std::optional<UsageSnapshot> snapshot = UsageSnapshot::parse(input, 1'765'746'000.5);
  if (snapshot) {
    check(snapshot->fiveHour || snapshot->sevenDay);
    check(UsageSnapshot::fromJson(snapshot->toJson()) == *snapshot);
  }

  check(StatusLineBridge::process(input, usage, names, std::nullopt, 1.0).empty());

  const std::optional<UsageSnapshot> kept = UsageSnapshot::load(usage);
  check(kept.has_value() == snapshot.has_value());
  if (kept) {
    check(kept->fiveHour == snapshot->fiveHour);
    check(kept->sevenDay == snapshot->sevenDay);
  }
  const SessionNameCache cache = SessionNameCache::load(names);
  if (const auto reported = reportedName(Json::tryParse(input))) {
    const auto entry = cache.names.find(reported->first);
    check(entry != cache.names.end() && entry->second.name == reported->second);
  } else {
    check(cache.names.empty());
  }
  return 0;
}
