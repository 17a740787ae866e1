#include "VantrelCore/Integrations/IdentityMigration.hpp"

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Log.hpp"

namespace vantrel::IdentityMigration {

namespace fs = std::filesystem;

namespace {

// Copies the tree at `source` into `target`, merging into folders already
// there and keeping files already there. The number of files copied; the first
// error ends the whole copy.
std::size_t copyTree(const fs::path& source, const fs::path& target) {
  const std::optional<Files::Item> item = Files::itemAt(source);
  if (!item) throwSystemError(ENOENT, "cannot read", source);
  if (item->kind == Files::ItemKind::folder) {
    Files::createFolders(target, 0700);
    std::size_t copied = 0;
    // Hidden entries are listed too.
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
      copied += copyTree(entry.path(), target / entry.path().filename());
    }
    return copied;
  }
  if (item->kind == Files::ItemKind::regularFile) {
    if (Files::itemAt(target)) return 0;  // the current side wins
    // With its permission bits, and whole or not at all: a copy cut short
    // never passes for the person's current file on a later run.
    AtomicFile::Options options;
    options.mode = item->mode & 0777;
    options.createFolders = false;
    options.keepExisting = true;
    AtomicFile::copy(source, target, options);
    return 1;
  }
  return 0;  // links, sockets, devices: not carried over
}

}  // namespace

std::vector<Move> standardCandidates(const fs::path& home, const fs::path& applicationSupport) {
  return {
      Move{home / std::string(Legacy::dotDirectory), home / ".vantrel"},
      Move{applicationSupport / std::string(Legacy::supportDirectory), applicationSupport / "Vantrel"},
      Move{home / std::string(Legacy::workspaceDirectory), home / "Vantrel"},
  };
}

Plan plan(const std::vector<Move>& candidates, bool hasLegacyHooks, const std::function<bool(const fs::path&)>& exists) {
  Plan result;
  for (const Move& move : candidates) {
    if (exists(move.from)) result.copies.push_back(move);
  }
  result.reinstallsHooks = hasLegacyHooks;
  return result;
}

std::vector<Move> perform(const Plan& plan) {
  std::vector<Move> copied;
  for (const Move& move : plan.copies) {
    try {
      fs::path parent = move.to.parent_path();
      if (!parent.empty()) Files::createFolders(parent, 0700);
      if (copyTree(move.from, move.to) > 0) copied.push_back(move);
    } catch (const std::exception& error) {
      Log::migration().error("could not migrate %{private}s \xE2\x80\x94 %{private}s",
                             {move.from.string(), error.what()});
    }
  }
  return copied;
}

std::size_t migrateDefaults(std::string_view fromDomain, const DefaultsOpener& openDomain, Defaults& into,
                            std::string_view sentinel) {
  if (into.value(sentinel)) return 0;
  std::unique_ptr<const Defaults> earlier;
  try {
    if (openDomain) earlier = openDomain(fromDomain);
  } catch (const std::exception&) {
    earlier.reset();  // a domain that cannot be opened holds nothing to copy
  }
  std::size_t count = 0;
  if (earlier) {
    for (const auto& [key, value] : earlier->all()) {
      if (into.value(key)) continue;  // the current setting stays
      into.set(key, value);
      ++count;
    }
  }
  into.set(sentinel, true);
  return count;
}

void flagPermissionReview(Defaults& defaults) { defaults.set(permissionsNeedReviewKey, true); }

bool needsPermissionReview(const Defaults& defaults) {
  return defaults.boolValue(permissionsNeedReviewKey);
}

void clearPermissionReview(Defaults& defaults) { defaults.remove(permissionsNeedReviewKey); }

}  // namespace vantrel::IdentityMigration
