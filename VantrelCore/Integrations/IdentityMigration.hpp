#pragma once
// Carries the person's data over from the product's earlier identity
// (Brumello): copies its folders into the current ones and its settings into
// the current user defaults, once. Nothing of the earlier identity is ever
// changed or deleted, and nothing already on the current side is overwritten.
// The host app decides when to run it and reinstalls the agents' hooks itself
// when the plan says so.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Defaults.hpp"

namespace vantrel {

namespace IdentityMigration {

// The earlier identity's names.
namespace Legacy {
inline constexpr std::string_view bundleIdentifier = "com.brumello.app";  // also its defaults domain
inline constexpr std::string_view supportDirectory = "Brumello";         // under Application Support
inline constexpr std::string_view dotDirectory = ".brumello";            // in the home folder
inline constexpr std::string_view workspaceDirectory = "brumello";       // in the home folder
inline constexpr std::string_view hookBinary = "brumello-hook";
}  // namespace Legacy

// "identity.permissionsNeedReview": the person has not yet reviewed the Mac
// permissions since the migration.
inline constexpr std::string_view permissionsNeedReviewKey = "identity.permissionsNeedReview";

// One folder to carry over.
struct Move {
  std::filesystem::path from;  // the earlier folder
  std::filesystem::path to;    // the current folder
  bool operator==(const Move&) const = default;
};

struct Plan {
  std::vector<Move> copies;      // in order
  bool reinstallsHooks = false;  // the agents still hold hooks of the earlier identity
  bool isEmpty() const { return copies.empty() && !reinstallsHooks; }
  bool operator==(const Plan&) const = default;
};

// ~/.brumello -> ~/.vantrel, Brumello -> Vantrel under Application Support,
// ~/brumello -> ~/Vantrel, in this order.
std::vector<Move> standardCandidates(const std::filesystem::path& home, const std::filesystem::path& applicationSupport);

// The candidates whose `from` passes `exists` (asked once each, `to` never).
Plan plan(const std::vector<Move>& candidates, bool hasLegacyHooks,
          const std::function<bool(const std::filesystem::path&)>& exists);

// Copies the plan's folders (not its hooks), merging into the current ones:
// files already on the current side are kept. Returns the moves that copied at
// least one file. A failed move is logged (migration) and skipped. Folders it
// creates are private (0700).
std::vector<Move> perform(const Plan& plan);

// Opens the user-defaults store of a named domain for reading; nothing when it
// cannot be opened. The earlier domain is only ever read.
using DefaultsOpener = std::function<std::unique_ptr<const Defaults>(std::string_view domain)>;

// Copies the settings of `fromDomain` that `into` lacks, once: when `into`
// already holds `sentinel` nothing happens; afterwards `sentinel` is true.
// Returns the number of settings copied. Never fails.
std::size_t migrateDefaults(std::string_view fromDomain, const DefaultsOpener& openDomain, Defaults& into,
                            std::string_view sentinel);

void flagPermissionReview(Defaults& defaults);
bool needsPermissionReview(const Defaults& defaults);
void clearPermissionReview(Defaults& defaults);

}  // namespace IdentityMigration

}  // namespace vantrel
